#pragma once

#include <cstdint>
#include <utility>
#include <vector>

#include "engine/core/Object.h"
#include "engine/core/Ref.h"
#include "engine/math/Vector2.h"
#include "host/input/GestureTemplate.h"

namespace fern::host {

class Gesture;

// Compares a stroke with its templates by greedy matching of two point clouds and reports the nearest one.
// Clouds are matched from every step-th start point (step = floor(sqrt(n))) in both directions; each point
// takes the nearest point of the other cloud not yet taken, earlier points of the walk weighing more. A
// cloud's walk is abandoned once its sum passes the best distance so far, which cannot change the result;
// templates are tried nearest first (by a one-walk estimate) so that happens early.
// After the first call a recognition allocates nothing (the stroke's cloud and the match flags keep their
// storage). Templates whose point count differs from the stroke's normalised count are passed over.
class GestureRecognizer : public Object {
public:
    FERN_OBJECT(GestureRecognizer, Object)

    static constexpr float kDefaultMaxMatchDistance = 3.5f;

    GestureRecognizer(std::vector<GestureTemplate*> templates, float maxMatchDistance);

    // The best template, stored with its distance and score in the gesture; null (leaving the gesture's
    // match as it was) for a stroke of at most one point or of coinciding points, with no templates, or
    // when the best distance reaches maxMatchDistance.
    GestureTemplate* Recognize(Gesture& gesture);

    float MaxMatchDistance() const { return maxMatchDistance; }
    int TemplateCount() const { return static_cast<int>(templates.size()); }

    // The greedy cloud distance of two clouds of equal size, abandoned (returning at least `limit`) once it
    // cannot beat `limit`; with `reachLimit` a walk that may end exactly at the limit goes on.
    static float GreedyCloudMatch(const std::vector<Vector2>& points, const std::vector<Vector2>& templ,
                                  float limit, bool reachLimit = false);
    static float CloudDistance(const std::vector<Vector2>& from, const std::vector<Vector2>& to, int start,
                               float limit, bool reachLimit = false);

private:
    float maxMatchDistance = kDefaultMaxMatchDistance;
    std::vector<Ref<GestureTemplate>> templates;
    std::vector<Vector2> cloud_;
    std::vector<std::pair<float, size_t>> order_;  // (estimate, template index), nearest first
};

}  // namespace fern::host
