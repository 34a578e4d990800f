#include "host/input/GestureRecognizer.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <limits>

#include "host/input/Gesture.h"
#include "host/input/GestureNormalizer.h"

namespace fern::host {

namespace {

// The match state every recognizer shares (recognition runs on the main thread only): the points of the
// target cloud not yet matched, x and y apart, with their original index. A walk only looks at what is left;
// a matched point is replaced by the last one left, and equal distances go to the smaller original index, so
// the first of equal distances still wins. The arrays grow when a larger cloud comes and never shrink.
struct Unmatched {
    std::vector<float> x;
    std::vector<float> y;
    std::vector<uint32_t> index;
};

Unmatched& unmatchedPoints() {
    static Unmatched unmatched{std::vector<float>(GestureNormalizer::SAMPLING_RESOLUTION),
                               std::vector<float>(GestureNormalizer::SAMPLING_RESOLUTION),
                               std::vector<uint32_t>(GestureNormalizer::SAMPLING_RESOLUTION)};
    return unmatched;
}

}  // namespace

GestureRecognizer::GestureRecognizer(std::vector<GestureTemplate*> list, float maxDistance)
    : maxMatchDistance(maxDistance) {
    templates.reserve(list.size());
    for (GestureTemplate* t : list)
        templates.push_back(Ref<GestureTemplate>(t));
    cloud_.reserve(GestureNormalizer::SAMPLING_RESOLUTION);
    order_.reserve(templates.size());
}

float GestureRecognizer::CloudDistance(const std::vector<Vector2>& from, const std::vector<Vector2>& to,
                                       int start, float limit, bool reachLimit) {
    const size_t n = std::min(from.size(), to.size());
    if (n == 0) return 0.0f;
    Unmatched& unmatched = unmatchedPoints();
    if (unmatched.x.size() < n) {
        unmatched.x.resize(n);
        unmatched.y.resize(n);
        unmatched.index.resize(n);
    }
    float* xs = unmatched.x.data();
    float* ys = unmatched.y.data();
    uint32_t* index = unmatched.index.data();
    for (size_t j = 0; j < n; ++j) {
        xs[j] = to[j].x;
        ys[j] = to[j].y;
        index[j] = static_cast<uint32_t>(j);
    }
    size_t left = n;
    const float step = 1.0f / static_cast<float>(n);
    float sum = 0.0f;
    size_t i = static_cast<size_t>(start) % n;
    for (size_t walked = 0; walked < n; ++walked) {
        const float px = from[i].x, py = from[i].y;
        size_t nearest = 0;
        float best = std::numeric_limits<float>::infinity();
        for (size_t k = 0; k < left; ++k) {
            const float dx = px - xs[k], dy = py - ys[k];
            const float d = dx * dx + dy * dy;
            if (d < best || (d == best && index[k] < index[nearest])) {
                best = d;
                nearest = k;
            }
        }
        --left;
        xs[nearest] = xs[left];
        ys[nearest] = ys[left];
        index[nearest] = index[left];
        sum += std::sqrt(best) * (1.0f - static_cast<float>(walked) * step);
        if (sum > limit || (sum == limit && !reachLimit)) return sum;
        i = i + 1 == n ? 0 : i + 1;
    }
    return sum;
}

float GestureRecognizer::GreedyCloudMatch(const std::vector<Vector2>& points,
                                          const std::vector<Vector2>& templ, float limit, bool reachLimit) {
    const int n = static_cast<int>(points.size());
    const int step = static_cast<int>(std::floor(std::sqrt(static_cast<float>(n))));
    float best = std::numeric_limits<float>::infinity();
    for (int start = 0; start<n; start += step> 0 ? step : 1) {
        const float d1 = CloudDistance(points, templ, start, std::min(best, limit), reachLimit);
        if (d1 < best) best = d1;
        const float d2 = CloudDistance(templ, points, start, std::min(best, limit), reachLimit);
        if (d2 < best) best = d2;
    }
    return best;
}

GestureTemplate* GestureRecognizer::Recognize(Gesture& gesture) {
    if (gesture.RawPoints().size() <= 1) return nullptr;
    if (!GestureNormalizer::Apply(gesture.RawPoints(), GestureNormalizer::SAMPLING_RESOLUTION, cloud_))
        return nullptr;
    // The templates are matched nearest first by a one-walk estimate, so that the walks of the others are
    // abandoned early; the result is the same as matching them in order: the smallest distance, the
    // earliest template of equal ones.
    order_.clear();
    for (size_t k = 0; k < templates.size(); ++k) {
        const GestureTemplate* t = templates[k].get();
        if (!t || t->points.size() != cloud_.size()) continue;
        order_.emplace_back(CloudDistance(cloud_, t->points, 0, std::numeric_limits<float>::infinity()), k);
    }
    std::sort(order_.begin(), order_.end());
    size_t bestIndex = templates.size();
    float bestDistance = std::numeric_limits<float>::infinity();
    for (const auto& [estimate, k] : order_) {
        // A template before the best one so far wins with an equal distance: its walks may reach the limit.
        const bool earlier = k < bestIndex;
        const float d = GreedyCloudMatch(cloud_, templates[k]->points, bestDistance, earlier);
        if (d < bestDistance || (d == bestDistance && earlier)) {
            bestDistance = d;
            bestIndex = k;
        }
    }
    if (bestIndex == templates.size() || !(maxMatchDistance > 0.0f)) return nullptr;
    GestureTemplate* bestTemplate = templates[bestIndex].get();
    const float score = std::max((maxMatchDistance - bestDistance) / maxMatchDistance, 0.0f);
    if (!(score > 0.0f)) return nullptr;
    gesture.OnRecognized(bestTemplate, bestDistance, score);
    return bestTemplate;
}

}  // namespace fern::host
