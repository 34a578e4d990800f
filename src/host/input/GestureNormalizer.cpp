/*
 * Resamples strokes in two ways. Apply handles a finished stroke: it measures the path, spreads n
 * points along it, scales them and centres them, in that order. ResampleWithInterval handles a
 * stroke still being drawn, one segment per call, and leaves it to the caller to keep the returned
 * surplus for the next call.
 */
#include "host/input/GestureNormalizer.h"

#include <algorithm>
#include <cmath>
#include <cstddef>

#include "engine/core/Log.h"

namespace fern::host {

std::vector<Vector2> GestureNormalizer::Apply(const std::vector<Vector2>& points, int n) {
    std::vector<Vector2> out;
    if (!Apply(points, n, out)) return points;
    return out;
}

bool GestureNormalizer::Apply(const std::vector<Vector2>& points, int n, std::vector<Vector2>& out) {
    out.clear();
    const float length = PathLength(points);
    // Fewer than two wanted points cannot be spread along a path: the stroke collapses to its start.
    const float interval = n > 1 ? length / static_cast<float>(n - 1) : 0.0f;
    // Written as a negated test so that NaN fails too. Passing it means the path has at least two
    // points, which the front() calls in Resample and Scale depend on.
    if (!(interval > 0.0f) || !std::isfinite(interval)) {
        Log::error("Same Points! ");
        return false;
    }
    Resample(points, n, interval, out);
    Scale(out);
    TranslateToOrigin(out);
    return true;
}

float GestureNormalizer::PathLength(const std::vector<Vector2>& points) {
    float length = 0.0f;
    for (size_t i = 1; i < points.size(); ++i)
        length += (points[i] - points[i - 1]).magnitude();
    return length;
}

void GestureNormalizer::Resample(const std::vector<Vector2>& points, int n, float interval,
                                 std::vector<Vector2>& out) {
    const size_t wanted = static_cast<size_t>(n);
    out.push_back(points.front());
    float walked = 0.0f;  // since the last output point
    for (size_t i = 1; i < points.size() && out.size() < wanted; ++i) {
        Vector2 a = points[i - 1];
        const Vector2 b = points[i];
        float d = (b - a).magnitude();
        if (d <= 0.0f) continue;
        while (walked + d >= interval && out.size() < wanted) {
            // From (0, 0) to (10, 0) with n = 5 the interval is 2.5, and the points fall at x = 0,
            // 2.5, 5, 7.5 and 10.
            const float t = std::clamp((interval - walked) / d, 0.0f, 1.0f);
            const Vector2 q = a + (b - a) * t;
            out.push_back(q);
            a = q;
            d = (b - a).magnitude();
            walked = 0.0f;
        }
        // The rest of the segment counts towards the next point, so spacing is measured around
        // corners.
        walked += d;
    }
    // Rounding may stop the walk one point short of the end.
    if (out.size() + 1 == wanted) out.push_back(points.back());
}

void GestureNormalizer::Scale(std::vector<Vector2>& points) {
    Vector2 lo = points.front(), hi = points.front();
    for (const Vector2& p : points) {
        lo = Vector2(std::min(lo.x, p.x), std::min(lo.y, p.y));
        hi = Vector2(std::max(hi.x, p.x), std::max(hi.y, p.y));
    }
    // Dividing both axes by the longer side keeps the shape: a 40 by 20 stroke becomes 1 by 0.5.
    const float size = std::max(hi.x - lo.x, hi.y - lo.y);
    if (!(size > 0.0f)) return;
    for (Vector2& p : points)
        p = (p - lo) / size;
}

// The centre is the mean of the points, not the middle of their box.
void GestureNormalizer::TranslateToOrigin(std::vector<Vector2>& points) {
    Vector2 mean;
    for (const Vector2& p : points)
        mean += p;
    mean /= static_cast<float>(points.size());
    for (Vector2& p : points)
        p -= mean;
}

// With interval 80, surplus 30 and a segment of 200, points are laid 50 and 130 along it and 70 is
// returned.
float GestureNormalizer::ResampleWithInterval(std::vector<Vector2>& points, Vector2 lastPoint,
                                              Vector2 newPoint, float surplusDistance, float interval) {
    float d = (newPoint - lastPoint).magnitude();
    if (!(d > 0.0f)) return surplusDistance;
    // A spacing of zero or less would lay points without end.
    if (!(interval > 0.0f)) return d + surplusDistance;
    Vector2 a = lastPoint;
    float s = surplusDistance;
    while (d + s >= interval) {
        const float t = std::clamp((interval - s) / d, 0.0f, 1.0f);
        const Vector2 q = a + (newPoint - a) * t;
        points.push_back(q);
        d = d + s - interval;
        s = 0.0f;
        a = q;
    }
    return d + s;
}

}  // namespace fern::host
