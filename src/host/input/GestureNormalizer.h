#pragma once

#include <vector>

#include "engine/math/Vector2.h"

namespace fern::host {

// Brings strokes to the common form the recognizer compares: resampled to n points evenly spaced along the
// path, scaled into a unit box keeping the aspect ratio, and centred on the origin.
class GestureNormalizer {
public:
    static constexpr int SAMPLING_RESOLUTION = 32;

    // A new normalised list; when every point coincides (or there is none) the error "Same Points! " is
    // logged and the points come back unchanged.
    static std::vector<Vector2> Apply(const std::vector<Vector2>& points, int n);
    // The same into `out` (its storage reused); false, leaving `out` empty, when the points coincide.
    static bool Apply(const std::vector<Vector2>& points, int n, std::vector<Vector2>& out);

    // Walks from `lastPoint` to `newPoint`, appending a point to `points` every `interval` of path length,
    // `surplusDistance` having been walked since the last one; returns the length walked since the last
    // appended point (or since the old surplus began) at `newPoint`.
    static float ResampleWithInterval(std::vector<Vector2>& points, Vector2 lastPoint, Vector2 newPoint,
                                      float surplusDistance, float interval);

    static float PathLength(const std::vector<Vector2>& points);

private:
    static void Resample(const std::vector<Vector2>& points, int n, float interval,
                         std::vector<Vector2>& out);
    static void Scale(std::vector<Vector2>& points);
    static void TranslateToOrigin(std::vector<Vector2>& points);
};

}  // namespace fern::host
