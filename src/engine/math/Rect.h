#pragma once

#include <cmath>

#include "engine/math/Vector2.h"

namespace fern {

// An axis-aligned rectangle: position of its minimum corner plus size. y grows upwards.
struct Rect {
    float x = 0.0f;
    float y = 0.0f;
    float width = 0.0f;
    float height = 0.0f;

    constexpr Rect() = default;
    constexpr Rect(float x_, float y_, float width_, float height_)
        : x(x_), y(y_), width(width_), height(height_) {}
    constexpr Rect(Vector2 position, Vector2 size)
        : x(position.x), y(position.y), width(size.x), height(size.y) {}

    static constexpr Rect minMaxRect(float xmin, float ymin, float xmax, float ymax) {
        return {xmin, ymin, xmax - xmin, ymax - ymin};
    }

    constexpr float xMin() const { return x; }
    constexpr float yMin() const { return y; }
    constexpr float xMax() const { return x + width; }
    constexpr float yMax() const { return y + height; }
    constexpr Vector2 position() const { return {x, y}; }
    constexpr Vector2 min() const { return {x, y}; }
    constexpr Vector2 max() const { return {x + width, y + height}; }
    constexpr Vector2 size() const { return {width, height}; }
    constexpr Vector2 center() const { return {x + width * 0.5f, y + height * 0.5f}; }

    // Moving one edge keeps the opposite edge in place.
    constexpr void setXMin(float v) {
        width += x - v;
        x = v;
    }
    constexpr void setYMin(float v) {
        height += y - v;
        y = v;
    }
    constexpr void setXMax(float v) { width = v - x; }
    constexpr void setYMax(float v) { height = v - y; }
    constexpr void setCenter(Vector2 c) {
        x = c.x - width * 0.5f;
        y = c.y - height * 0.5f;
    }

    // Minimum edges inclusive, maximum edges exclusive.
    constexpr bool contains(Vector2 p) const { return p.x >= x && p.x < xMax() && p.y >= y && p.y < yMax(); }
    // True when the interiors intersect (touching edges do not overlap).
    constexpr bool overlaps(const Rect& o) const {
        return o.xMax() > xMin() && o.xMin() < xMax() && o.yMax() > yMin() && o.yMin() < yMax();
    }
    // Point inside the rect from normalised coordinates ([0,0] = min corner, [1,1] = max corner), clamped.
    constexpr Vector2 normalizedToPoint(Vector2 n) const {
        return {x + width * Mathf::clamp01(n.x), y + height * Mathf::clamp01(n.y)};
    }
};

constexpr bool operator==(const Rect& a, const Rect& b) {
    return a.x == b.x && a.y == b.y && a.width == b.width && a.height == b.height;
}
constexpr bool operator!=(const Rect& a, const Rect& b) {
    return !(a == b);
}
inline bool approxEqual(const Rect& a, const Rect& b, float eps = 1e-5f) {
    return std::fabs(a.x - b.x) <= eps && std::fabs(a.y - b.y) <= eps &&
           std::fabs(a.width - b.width) <= eps && std::fabs(a.height - b.height) <= eps;
}

}  // namespace fern
