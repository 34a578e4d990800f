#pragma once

#include <vector>

#include "engine/math/Vector3.h"
#include "engine/nav/MovementPlane.h"

namespace fern {

// A position along a polyline, kept as a segment and a distance along the whole path. Without a polyline
// (or with fewer than two points) it is invalid and answers zero.
class PathCursor {
public:
    void setPath(const std::vector<Vector3>* points);
    bool valid() const { return points_.size() >= 2; }

    Vector3 position() const;
    Vector3 tangent() const;
    Vector3 endPoint() const { return valid() ? points_.back() : Vector3{}; }
    float distance() const { return distance_; }
    void setDistance(float d);
    float totalDistance() const { return valid() ? cumulative_.back() : 0.0f; }
    float remainingDistance() const { return valid() ? totalDistance() - distance_ : 0.0f; }
    int segmentIndex() const { return segment_; }
    const std::vector<Vector3>& points() const { return points_; }

    // Moves to the closest point of the path around the current segment, searching forwards and/or
    // backwards while the path comes closer to `point`.
    void moveToLocallyClosestPoint(Vector3 point, bool allowForwards = true, bool allowBackwards = true);
    // Moves forward to where the path leaves the circle of `radius` around `center`, measured in the plane;
    // to the end when the rest of the path stays inside it.
    void moveToCircleIntersection2D(Vector3 center, float radius, const MovementPlane& plane);
    // Advances by `d` along the path (negative moves back), clamped to the path.
    void moveByDistance(float d) { setDistance(distance_ + d); }
    // The point `d` ahead of the cursor along the path (the cursor stays), clamped to the ends.
    Vector3 nearPosition(float d) const;

private:
    float segmentLength(int i) const { return cumulative_[i + 1] - cumulative_[i]; }
    void place(int segment, float t);

    std::vector<Vector3> points_;
    std::vector<float> cumulative_;  // path length up to each point
    int segment_ = 0;
    float distance_ = 0.0f;
};

}  // namespace fern
