/*
 * Provides the two-component float vector used by value throughout the maths code, with its
 * operators and free helper functions. Most of it is constexpr; what needs a square root or fabs
 * is not. This header and Vector3.h include each other: Vector3 is only declared up here, and its
 * header is pulled in at the very end, once Vector2 is complete. That order lets either header
 * come first.
 */
#pragma once

#include <cmath>

#include "engine/math/Mathf.h"

namespace fern {

// A declaration is enough for the converting constructor below, which takes a reference; its body
// needs the full type and sits in Vector3.h.
struct Vector3;

struct Vector2 {
    float x = 0.0f;
    float y = 0.0f;

    constexpr Vector2() = default;
    constexpr Vector2(float x_, float y_) : x(x_), y(y_) {}
    // Drops z.
    explicit constexpr Vector2(const Vector3& v);

    static constexpr Vector2 zero() { return {0.0f, 0.0f}; }
    static constexpr Vector2 one() { return {1.0f, 1.0f}; }
    static constexpr Vector2 up() { return {0.0f, 1.0f}; }
    static constexpr Vector2 down() { return {0.0f, -1.0f}; }
    static constexpr Vector2 left() { return {-1.0f, 0.0f}; }
    static constexpr Vector2 right() { return {1.0f, 0.0f}; }

    constexpr float sqrMagnitude() const { return x * x + y * y; }
    float magnitude() const { return std::sqrt(sqrMagnitude()); }
    // Unit length, or zero for vectors too short to have a direction.
    Vector2 normalized() const {
        float m = magnitude();
        // The cutoff also keeps the division away from zero. For example, (3, 4) has length 5 and
        // becomes (0.6, 0.8).
        return m > 1e-5f ? Vector2{x / m, y / m} : zero();
    }

    constexpr Vector2& operator+=(Vector2 o) {
        x += o.x;
        y += o.y;
        return *this;
    }
    constexpr Vector2& operator-=(Vector2 o) {
        x -= o.x;
        y -= o.y;
        return *this;
    }
    constexpr Vector2& operator*=(float s) {
        x *= s;
        y *= s;
        return *this;
    }
    constexpr Vector2& operator/=(float s) {
        x /= s;
        y /= s;
        return *this;
    }
};

constexpr Vector2 operator+(Vector2 a, Vector2 b) {
    return {a.x + b.x, a.y + b.y};
}
constexpr Vector2 operator-(Vector2 a, Vector2 b) {
    return {a.x - b.x, a.y - b.y};
}
constexpr Vector2 operator-(Vector2 a) {
    return {-a.x, -a.y};
}
constexpr Vector2 operator*(Vector2 a, float s) {
    return {a.x * s, a.y * s};
}
constexpr Vector2 operator*(float s, Vector2 a) {
    return {a.x * s, a.y * s};
}
constexpr Vector2 operator/(Vector2 a, float s) {
    return {a.x / s, a.y / s};
}
// Exact comparison, so results of rounding arithmetic are better compared with approxEqual.
constexpr bool operator==(Vector2 a, Vector2 b) {
    return a.x == b.x && a.y == b.y;
}
constexpr bool operator!=(Vector2 a, Vector2 b) {
    return !(a == b);
}

constexpr Vector2 scale(Vector2 a, Vector2 b) {
    return {a.x * b.x, a.y * b.y};
}
constexpr float dot(Vector2 a, Vector2 b) {
    return a.x * b.x + a.y * b.y;
}
inline float distance(Vector2 a, Vector2 b) {
    return (a - b).magnitude();
}
// t outside [0, 1] extrapolates: from 0 to 10, t = 1.5 gives 15.
constexpr Vector2 lerpUnclamped(Vector2 a, Vector2 b, float t) {
    return a + (b - a) * t;
}
constexpr Vector2 lerp(Vector2 a, Vector2 b, float t) {
    return lerpUnclamped(a, b, Mathf::clamp01(t));
}
// Works per component, so the result may equal neither input: (1, 5) and (3, 2) give (1, 2).
constexpr Vector2 min(Vector2 a, Vector2 b) {
    return {a.x < b.x ? a.x : b.x, a.y < b.y ? a.y : b.y};
}
constexpr Vector2 max(Vector2 a, Vector2 b) {
    return {a.x > b.x ? a.x : b.x, a.y > b.y ? a.y : b.y};
}
inline bool approxEqual(Vector2 a, Vector2 b, float eps = 1e-5f) {
    return std::fabs(a.x - b.x) <= eps && std::fabs(a.y - b.y) <= eps;
}

}  // namespace fern

// Vector3 defines the Vector2(Vector3) conversion; either header may be included first.
#include "engine/math/Vector3.h"
