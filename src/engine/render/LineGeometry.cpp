#include "engine/render/LineGeometry.h"

#include <algorithm>
#include <cmath>
#include <cstddef>

namespace fern {

namespace {

bool finitePoint(Vector3 p) {
    return std::isfinite(p.x) && std::isfinite(p.y) && std::isfinite(p.z);
}

// A unit vector across `direction` within the face whose normal is `normal`, pointing to the line's left.
// When the direction runs along the normal any perpendicular serves.
Vector3 sideOf(Vector3 direction, Vector3 normal) {
    Vector3 side = cross(direction, normal);
    if (side.sqrMagnitude() > 1e-12f) return side.normalized();
    side = cross(direction, Vector3(1, 0, 0));
    if (side.sqrMagnitude() <= 1e-12f) side = cross(direction, Vector3(0, 0, 1));
    return side.normalized();
}

// The blend position of point `index`: along the path length for continuous lines, along the point order
// otherwise.
struct Blend {
    const LineShape& shape;
    size_t count;

    float width(size_t index, float t) const {
        if (shape.widths.size() == count) return shape.widths[index % count];
        return shape.startWidth + (shape.endWidth - shape.startWidth) * t;
    }
    Color color(size_t index, float t) const {
        if (shape.colors.size() == count) return shape.colors[index % count];
        return lerpUnclamped(shape.startColor, shape.endColor, t);
    }
};

void pushPair(LineGeometry& out, Vector3 point, Vector3 offset, Color color, float u) {
    out.vertices.push_back({point + offset, color, Vector2(u, 0.0f)});
    out.vertices.push_back({point - offset, color, Vector2(u, 1.0f)});
}

void buildContinuous(const LineShape& shape, LineGeometry& out) {
    const size_t n = shape.points.size();
    if (n < 2) return;
    const bool closed = shape.loop && n >= 3;
    // Path positions: every point, plus the first again when closed.
    const size_t m = closed ? n + 1 : n;
    auto at = [&](size_t k) { return shape.points[k % n]; };

    // Direction of the segment leaving each position (the last one's is the one arriving), skipping segments
    // of no length so repeated points neither spike nor vanish.
    std::vector<float> lengths(m, 0.0f);
    float total = 0.0f;
    for (size_t k = 1; k < m; ++k) {
        total += distance(at(k - 1), at(k));
        lengths[k] = total;
    }
    if (total <= 0.0f) return;

    // The direction of the last segment of some length arriving at each position and of the next one leaving
    // it, so repeated points neither spike nor vanish.
    std::vector<Vector3> arriving(m, Vector3::zero());
    std::vector<Vector3> leaving(m, Vector3::zero());
    for (size_t k = 1; k < m; ++k) {
        Vector3 d = at(k) - at(k - 1);
        arriving[k] = d.sqrMagnitude() > 0.0f ? d.normalized() : arriving[k - 1];
    }
    for (size_t k = m - 1; k-- > 0;) {
        Vector3 d = at(k + 1) - at(k);
        leaving[k] = d.sqrMagnitude() > 0.0f ? d.normalized() : leaving[k + 1];
    }
    if (closed) {
        arriving[0] = arriving[m - 1];
        leaving[m - 1] = leaving[0];
    }
    const Blend blend{shape, n};
    const uint32_t first = static_cast<uint32_t>(out.vertices.size());
    for (size_t k = 0; k < m; ++k) {
        Vector3 in = arriving[k].sqrMagnitude() > 0.0f ? arriving[k] : leaving[k];
        Vector3 outDir = leaving[k].sqrMagnitude() > 0.0f ? leaving[k] : in;
        Vector3 sideIn = sideOf(in, shape.normal);
        Vector3 sideOut = sideOf(outDir, shape.normal);
        Vector3 miter = sideIn + sideOut;
        float scale = 1.0f;
        if (miter.sqrMagnitude() < 1e-8f) {
            miter = sideIn;  // a full turn back: square the end off
        } else {
            miter = miter.normalized();
            float c = dot(miter, sideIn);
            const float limit = std::max(shape.miterLimit, 1.0f);
            scale = c > 1.0f / limit ? 1.0f / c : limit;
        }
        const float t = lengths[k] / total;
        const float halfWidth = 0.5f * blend.width(k, t);
        pushPair(out, at(k), miter * (halfWidth * scale), blend.color(k, t), t);
    }
    out.strips.push_back({first, static_cast<uint32_t>(out.vertices.size()) - first});
}

float orderFraction(size_t index, size_t count) {
    return count > 1 ? static_cast<float>(index) / static_cast<float>(count - 1) : 0.0f;
}

void buildSegments(const LineShape& shape, LineGeometry& out) {
    const size_t n = shape.points.size();
    const Blend blend{shape, n};
    for (size_t k = 0; k + 1 < n; k += 2) {
        Vector3 a = shape.points[k];
        Vector3 b = shape.points[k + 1];
        if (a == b) continue;
        Vector3 side = sideOf((b - a).normalized(), shape.normal);
        const uint32_t first = static_cast<uint32_t>(out.vertices.size());
        float ta = orderFraction(k, n), tb = orderFraction(k + 1, n);
        pushPair(out, a, side * (0.5f * blend.width(k, ta)), blend.color(k, ta), 0.0f);
        pushPair(out, b, side * (0.5f * blend.width(k + 1, tb)), blend.color(k + 1, tb), 1.0f);
        out.strips.push_back({first, 4});
    }
}

void buildPoints(const LineShape& shape, LineGeometry& out) {
    const size_t n = shape.points.size();
    const Blend blend{shape, n};
    Vector3 normal = shape.normal.sqrMagnitude() > 0.0f ? shape.normal.normalized() : Vector3(0, 1, 0);
    Vector3 across = sideOf(normal, Vector3(0, 1, 0));
    Vector3 along = cross(normal, across).normalized();
    for (size_t k = 0; k < n; ++k) {
        const float t = orderFraction(k, n);
        const float h = 0.5f * blend.width(k, t);
        const Color c = blend.color(k, t);
        const Vector3 p = shape.points[k];
        const uint32_t first = static_cast<uint32_t>(out.vertices.size());
        out.vertices.push_back({p + (along - across) * h, c, Vector2(0, 0)});
        out.vertices.push_back({p + (-along - across) * h, c, Vector2(0, 1)});
        out.vertices.push_back({p + (along + across) * h, c, Vector2(1, 0)});
        out.vertices.push_back({p + (-along + across) * h, c, Vector2(1, 1)});
        out.strips.push_back({first, 4});
    }
}

}  // namespace

void buildLineGeometry(const LineShape& shape, LineGeometry& out) {
    out.clear();
    ++out.version;
    if (!std::all_of(shape.points.begin(), shape.points.end(), finitePoint)) return;
    switch (shape.topology) {
        case LineTopology::Continuous:
            buildContinuous(shape, out);
            break;
        case LineTopology::Segments:
            buildSegments(shape, out);
            break;
        case LineTopology::Points:
            buildPoints(shape, out);
            break;
    }
}

}  // namespace fern
