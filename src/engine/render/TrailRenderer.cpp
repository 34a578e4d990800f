#include "engine/render/TrailRenderer.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Engine.h"
#include "engine/core/Transform.h"

namespace fern {

void TrailRenderer::setTime(float seconds) {
    if (!std::isnan(seconds)) time_ = std::max(seconds, 0.0f);
}

void TrailRenderer::setMinVertexDistance(float distance) {
    if (!std::isnan(distance)) minVertexDistance_ = std::max(distance, 0.0f);
}

Vector3 TrailRenderer::getPosition(int index) const {
    if (index < 0 || static_cast<size_t>(index) >= points_.size()) return {};
    return points_[static_cast<size_t>(index)].position;
}

void TrailRenderer::lateUpdate() {
    const double now = Engine::current()->time().exactTime();
    std::erase_if(points_, [&](const Point& p) { return now - p.time > static_cast<double>(time_); });
    if (!emitting_ || !transform()) return;
    const Vector3 position = transform()->position();
    if (points_.empty() || distance(points_.back().position, position) >= minVertexDistance_)
        points_.push_back({position, now});
}

}  // namespace fern
