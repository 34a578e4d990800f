/*
 * Records where an object has been and builds a ribbon from it that faces the camera. lateUpdate()
 * expires and adds points, oldest first; worldGeometry() reads them without changing them and
 * emits two vertices for each point of the path.
 */
#include "engine/render/TrailRenderer.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "engine/core/Engine.h"
#include "engine/core/Transform.h"
#include "engine/render/Mesh.h"

namespace fern {

void TrailRenderer::setTime(float seconds) {
    // NaN is skipped because std::max would pass it through, and points would then never expire.
    if (!std::isnan(seconds)) time_ = std::max(seconds, 0.0f);
}

void TrailRenderer::setMinVertexDistance(float distance) {
    if (!std::isnan(distance)) minVertexDistance_ = std::max(distance, 0.0f);
}

void TrailRenderer::setStartWidth(float width) {
    if (!std::isnan(width)) startWidth_ = std::max(width, 0.0f);
}

void TrailRenderer::setEndWidth(float width) {
    if (!std::isnan(width)) endWidth_ = std::max(width, 0.0f);
}

bool TrailRenderer::worldGeometry(Vector3 cameraPosition, Mesh& out) {
    // The recorded points, and the head where the object is now: between records the trail reaches it.
    std::vector<Vector3> path;
    path.reserve(points_.size() + 1);
    for (const Point& point : points_)
        path.push_back(point.position);
    // The small threshold keeps the head from doubling the last point, which would give a segment
    // without direction.
    if (emitting_ && transform() && !path.empty() && distance(path.back(), transform()->position()) > 1e-5f)
        path.push_back(transform()->position());
    const size_t n = path.size();
    if (n < 2) return false;
    out.topology = Mesh::Topology::TriangleStrip;
    for (size_t i = 0; i < n; ++i) {
        const Vector3 p = path[i];
        // Along the trail at this point, and across it in the plane that faces the camera.
        const Vector3 along = path[std::min(i + 1, n - 1)] - path[i > 0 ? i - 1 : 0];
        Vector3 across = cross(along, cameraPosition - p).normalized();
        // Happens when the trail points straight at the camera or has no length here; the negated
        // test also catches NaN.
        if (!(across.magnitude() > 0.0f)) across = {0, 1, 0};
        const float t = float(i) / float(n - 1);  // 0 at the oldest point, 1 at the head
        // With a start width of 1 and an end width of 0, t = 0.25 gives a width of 0.25 and a half
        // of 0.125.
        const float half = (endWidth_ + (startWidth_ - endWidth_) * t) * 0.5f;
        const Color color = lerp(endColor, startColor, t);
        for (float side : {1.0f, -1.0f}) {
            out.vertices.push_back(p + across * (half * side));
            out.uv.push_back({1.0f - t, side > 0 ? 1.0f : 0.0f});
            out.colors.push_back(color);
        }
    }
    return true;
}

Vector3 TrailRenderer::getPosition(int index) const {
    if (index < 0 || static_cast<size_t>(index) >= points_.size()) return {};
    return points_[static_cast<size_t>(index)].position;
}

void TrailRenderer::lateUpdate() {
    const double now = Engine::current()->time().exactTime();
    // Expiry runs even when not emitting, and before recording, so that a trail whose last point
    // just expired starts again below without the object having moved.
    std::erase_if(points_, [&](const Point& p) { return now - p.time > static_cast<double>(time_); });
    if (!emitting_ || !transform()) return;
    const Vector3 position = transform()->position();
    if (points_.empty() || distance(points_.back().position, position) >= minVertexDistance_)
        points_.push_back({position, now});
}

}  // namespace fern
