/*
 * Tracks a position along a copied polyline. setPath builds a running sum of segment lengths, and
 * the other methods turn distances into points through it. Segment and distance form one state:
 * the distance must lie between the sums at the segment's two ends, which place and setDistance
 * restore after a move. Searches start at the current segment, not at the start of the path, so a
 * path that passes near itself does not make the cursor jump to a distant part.
 */
#include "engine/nav/PathCursor.h"

#include <algorithm>
#include <cmath>

namespace fern {

namespace {

// Parameter of the point of segment a-b closest to p, in [0, 1].
float closestT(Vector3 a, Vector3 b, Vector3 p) {
    Vector3 ab = b - a;
    float len2 = ab.sqrMagnitude();
    // A zero-length segment, from a repeated point, would divide by zero; its start is taken
    // instead.
    return len2 > 0.0f ? std::clamp(dot(p - a, ab) / len2, 0.0f, 1.0f) : 0.0f;
}

}  // namespace

void PathCursor::setPath(const std::vector<Vector3>* points) {
    points_.clear();
    cumulative_.clear();
    segment_ = 0;
    distance_ = 0.0f;
    // State is cleared before this test, so a null or one-point path leaves the cursor invalid
    // instead of on the old path.
    if (!points || points->size() < 2) return;
    points_ = *points;
    cumulative_.resize(points_.size());
    cumulative_[0] = 0.0f;
    for (size_t i = 1; i < points_.size(); ++i)
        cumulative_[i] = cumulative_[i - 1] + (points_[i] - points_[i - 1]).magnitude();
}

Vector3 PathCursor::position() const {
    if (!valid()) return {};
    float len = segmentLength(segment_);
    float t = len > 0.0001f ? std::clamp((distance_ - cumulative_[segment_]) / len, 0.0f, 1.0f) : 0.0f;
    return lerp(points_[segment_], points_[segment_ + 1], t);
}

Vector3 PathCursor::tangent() const {
    return valid() ? points_[segment_ + 1] - points_[segment_] : Vector3{};
}

void PathCursor::place(int segment, float t) {
    // The segment must be valid, since both its ends are looked up in the sums.
    segment_ = segment;
    distance_ = cumulative_[segment] + segmentLength(segment) * std::clamp(t, 0.0f, 1.0f);
}

void PathCursor::setDistance(float d) {
    if (!valid()) return;
    distance_ = std::clamp(d, 0.0f, totalDistance());
    int last = static_cast<int>(points_.size()) - 2;
    // Walks from the current segment, which is cheap for small moves. Both comparisons are strict,
    // so a distance exactly on a corner keeps the segment: with sums 0, 4, 10 and distance 4, a
    // cursor on segment 0 stays there and one on segment 1 stays too. tangent() therefore depends
    // on the side it came from.
    while (segment_ > 0 && cumulative_[segment_] > distance_)
        --segment_;
    while (segment_ < last && cumulative_[segment_ + 1] < distance_)
        ++segment_;
}

void PathCursor::moveToLocallyClosestPoint(Vector3 point, bool allowForwards, bool allowBackwards) {
    if (!valid()) return;
    int last = static_cast<int>(points_.size()) - 2;
    auto distanceOn = [&](int i, float& t) {
        t = closestT(points_[i], points_[i + 1], point);
        return (lerp(points_[i], points_[i + 1], t) - point).sqrMagnitude();
    };
    float bestT = 0.0f;
    float best = distanceOn(segment_, bestT);
    int bestSegment = segment_;
    if (allowForwards) {
        for (int i = segment_ + 1; i <= last; ++i) {
            float t = 0.0f;
            float d = distanceOn(i, t);
            // A tie goes on forwards: when the shared corner is the closest point of both
            // segments, or a segment has no length, stopping would hide a closer one behind it.
            // The backward search stops on a tie.
            if (d > best) break;
            best = d;
            bestT = t;
            bestSegment = i;
        }
    }
    if (allowBackwards) {
        for (int i = segment_ - 1; i >= 0; --i) {
            float t = 0.0f;
            float d = distanceOn(i, t);
            if (d >= best) break;
            best = d;
            bestT = t;
            bestSegment = i;
        }
    }
    // The point found may lie behind (or ahead of) the cursor on its own segment: keep to the allowed side.
    float before = distance_;
    place(bestSegment, bestT);
    if (!allowBackwards && distance_ < before) setDistance(before);
    if (!allowForwards && distance_ > before) setDistance(before);
}

void PathCursor::moveToCircleIntersection2D(Vector3 center, float radius, const MovementPlane& plane) {
    if (!valid()) return;
    int last = static_cast<int>(points_.size()) - 2;
    Vector2 c = plane.toPlane(center);
    float r2 = radius * radius;
    auto inside = [&](Vector3 p) { return (plane.toPlane(p) - c).sqrMagnitude() <= r2; };
    // The first segment from here whose end lies outside the circle holds the way out.
    int i = segment_;
    // Segment i ends at point i + 1, so i may reach last and still index the final point.
    while (i <= last && inside(points_[i + 1]))
        ++i;
    if (i > last) {
        place(last, 1.0f);
        return;
    }
    // Worked in coordinates relative to the centre. With radius 5 and a segment from (3, 0) to
    // (13, 0), qa is 100, qb 60 and qc -16, so t is (-60 + 100) / 200 = 0.2, the point (5, 0).
    Vector2 a = plane.toPlane(points_[i]) - c;
    Vector2 d = plane.toPlane(points_[i + 1]) - plane.toPlane(points_[i]);
    // |a + t d| = r: the larger root is where the segment leaves the circle.
    float qa = d.sqrMagnitude(), qb = 2.0f * dot(a, d), qc = a.sqrMagnitude() - r2;
    // Stays 1, the segment's end, when the segment has almost no length in the plane, as when it
    // runs along the normal.
    float t = 1.0f;
    if (qa > 1e-12f) {
        // A negative value means the line misses the circle; zero in its place gives the point
        // nearest the centre.
        float disc = std::max(0.0f, qb * qb - 4.0f * qa * qc);
        t = std::clamp((-qb + std::sqrt(disc)) / (2.0f * qa), 0.0f, 1.0f);
    }
    float target = cumulative_[i] + segmentLength(i) * t;
    // The exit may lie behind the cursor on its own segment; the cursor then stays, so this never
    // moves it back.
    if (target > distance_) {
        segment_ = i;
        distance_ = target;
    }
}

Vector3 PathCursor::nearPosition(float d) const {
    if (!valid()) return {};
    // The target may lie beyond either end; the loops stop at the outer segments and the clamp on
    // t then gives the end point.
    float target = distance_ + d;
    int last = static_cast<int>(points_.size()) - 2;
    int i = segment_;
    while (cumulative_[i] > target && i > 0)
        --i;
    while (cumulative_[i + 1] < target && i < last)
        ++i;
    float len = segmentLength(i);
    float t = len > 0.0001f ? (target - cumulative_[i]) / len : 0.0f;
    return lerp(points_[i], points_[i + 1], std::clamp(t, 0.0f, 1.0f));
}

}  // namespace fern
