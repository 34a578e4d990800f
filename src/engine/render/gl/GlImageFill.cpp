#include "engine/render/gl/GlImageFill.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace fern {

namespace {

float crossOf(Vector2 a, Vector2 b) {
    return a.x * b.y - a.y * b.x;
}

// The polygon's part on the left of the ray from `c` along `d` (where cross(d, p - c) >= 0).
std::vector<Vector2> keepLeftOf(const std::vector<Vector2>& polygon, Vector2 c, Vector2 d) {
    std::vector<Vector2> kept;
    const size_t n = polygon.size();
    for (size_t i = 0; i < n; ++i) {
        const Vector2 a = polygon[i], b = polygon[(i + 1) % n];
        const float sa = crossOf(d, a - c), sb = crossOf(d, b - c);
        if (sa >= 0.0f) kept.push_back(a);
        if ((sa >= 0.0f) != (sb >= 0.0f)) kept.push_back(a + (b - a) * (sa / (sa - sb)));
    }
    return kept;
}

Vector2 rayAt(float radians) {
    return {std::cos(radians), std::sin(radians)};
}

// The rect's part inside the wedge from angle a0 to a1 (counter-clockwise, at most half a turn) about c.
std::vector<Vector2> wedge(Rect r, Vector2 c, float a0, float a1) {
    std::vector<Vector2> polygon = {{r.x, r.y}, {r.x + r.width, r.y}, {r.x + r.width, r.y + r.height}, {r.x, r.y + r.height}};
    polygon = keepLeftOf(polygon, c, rayAt(a0));
    // Left of the ray at a1 reversed: the points clockwise of a1.
    polygon = keepLeftOf(polygon, c, rayAt(a1) * -1.0f);
    return polygon;
}

}  // namespace

std::vector<std::vector<Vector2>> filledImagePolygons(Rect r, Image::FillMethod method, int origin, bool clockwise,
                                                      float amount) {
    amount = std::clamp(amount, 0.0f, 1.0f);
    std::vector<std::vector<Vector2>> pieces;
    if (!(amount > 0.0f) || !(r.width > 0.0f) || !(r.height > 0.0f)) return pieces;
    using M = Image::FillMethod;
    if (method == M::Horizontal || method == M::Vertical) {
        Rect f = r;
        if (method == M::Horizontal) {
            f.width = r.width * amount;
            if (origin == 1) f.x = r.x + r.width - f.width;
        } else {
            f.height = r.height * amount;
            if (origin == 1) f.y = r.y + r.height - f.height;
        }
        pieces.push_back({{f.x, f.y}, {f.x + f.width, f.y}, {f.x + f.width, f.y + f.height}, {f.x, f.y + f.height}});
        return pieces;
    }

    constexpr float quarter = std::numbers::pi_v<float> / 2.0f;
    const float x0 = r.x, x1 = r.x + r.width, y0 = r.y, y1 = r.y + r.height;
    const float xm = r.x + r.width / 2, ym = r.y + r.height / 2;
    Vector2 centre;
    float start = 0.0f;  // the angle a clockwise sweep starts from
    float turn = 0.0f;
    switch (method) {
        case M::Radial90: {
            // Corners bottom left, top left, top right, bottom right: a clockwise sweep starts up the edge
            // that turns clockwise into the other.
            const Vector2 corners[4] = {{x0, y0}, {x0, y1}, {x1, y1}, {x1, y0}};
            centre = corners[origin & 3];
            start = quarter * float(1 - (origin & 3));
            turn = quarter;
            break;
        }
        case M::Radial180: {
            // Edges bottom, left, top, right: the sweep starts along the edge and crosses the rect.
            const Vector2 middles[4] = {{xm, y0}, {x0, ym}, {xm, y1}, {x1, ym}};
            centre = middles[origin & 3];
            start = quarter * float(2 - (origin & 3));
            turn = 2 * quarter;
            break;
        }
        default: {
            // Down, right, up, left from the centre.
            centre = {xm, ym};
            const float starts[4] = {-quarter, 0.0f, quarter, 2 * quarter};
            start = starts[origin & 3];
            turn = 4 * quarter;
            break;
        }
    }
    // A counter-clockwise sweep starts where the clockwise one would end.
    if (!clockwise) start -= turn;
    const float sweep = turn * amount;
    float from = clockwise ? start - sweep : start;
    const float to = clockwise ? start : start + sweep;
    while (from < to - 1e-6f) {
        const float next = std::min(to, from + quarter);
        std::vector<Vector2> piece = wedge(r, centre, from, next);
        if (piece.size() >= 3) pieces.push_back(std::move(piece));
        from = next;
    }
    return pieces;
}

}  // namespace fern
