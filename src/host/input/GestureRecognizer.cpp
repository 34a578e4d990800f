#include "host/input/GestureRecognizer.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <limits>

#include "host/input/Gesture.h"
#include "host/input/GestureNormalizer.h"

namespace fern::host {

namespace {

// The match flags every recognizer shares (recognition runs on the main thread only). They grow when a
// larger cloud comes and never shrink.
std::vector<uint8_t>& matchedFlags() {
    static std::vector<uint8_t> matched(GestureNormalizer::SAMPLING_RESOLUTION);
    return matched;
}

}  // namespace

GestureRecognizer::GestureRecognizer(std::vector<GestureTemplate*> list, float maxDistance)
    : maxMatchDistance(maxDistance) {
    templates.reserve(list.size());
    for (GestureTemplate* t : list) templates.push_back(Ref<GestureTemplate>(t));
    cloud_.reserve(GestureNormalizer::SAMPLING_RESOLUTION);
}

float GestureRecognizer::CloudDistance(const std::vector<Vector2>& from, const std::vector<Vector2>& to,
                                       int start, float limit) {
    const size_t n = from.size();
    std::vector<uint8_t>& matched = matchedFlags();
    if (matched.size() < n) matched.resize(n);
    std::fill(matched.begin(), matched.begin() + static_cast<std::ptrdiff_t>(n), uint8_t{0});
    float sum = 0.0f;
    size_t i = static_cast<size_t>(start);
    for (size_t walked = 0; walked < n; ++walked) {
        size_t nearest = n;
        float best = std::numeric_limits<float>::infinity();
        const Vector2 p = from[i];
        for (size_t j = 0; j < n; ++j) {
            if (matched[j]) continue;
            const float d = (p - to[j]).magnitude();
            if (d < best) {
                best = d;
                nearest = j;
            }
        }
        if (nearest == n) break;
        matched[nearest] = 1;
        const float weight = 1.0f - static_cast<float>(walked) / static_cast<float>(n);
        sum += best * weight;
        if (sum >= limit) return sum;
        i = (i + 1) % n;
    }
    return sum;
}

float GestureRecognizer::GreedyCloudMatch(const std::vector<Vector2>& points, const std::vector<Vector2>& templ,
                                          float limit) {
    const int n = static_cast<int>(points.size());
    const int step = static_cast<int>(std::floor(std::sqrt(static_cast<float>(n))));
    float best = std::numeric_limits<float>::infinity();
    for (int start = 0; start < n; start += step > 0 ? step : 1) {
        const float cap = best < limit ? best : limit;
        const float d1 = CloudDistance(points, templ, start, cap);
        if (d1 < best) best = d1;
        const float d2 = CloudDistance(templ, points, start, best < limit ? best : limit);
        if (d2 < best) best = d2;
    }
    return best;
}

GestureTemplate* GestureRecognizer::Recognize(Gesture& gesture) {
    if (gesture.RawPoints().size() <= 1) return nullptr;
    if (!GestureNormalizer::Apply(gesture.RawPoints(), GestureNormalizer::SAMPLING_RESOLUTION, cloud_))
        return nullptr;
    GestureTemplate* bestTemplate = nullptr;
    float bestDistance = std::numeric_limits<float>::infinity();
    for (const Ref<GestureTemplate>& ref : templates) {
        GestureTemplate* t = ref.get();
        if (!t || t->points.size() != cloud_.size()) continue;
        const float d = GreedyCloudMatch(cloud_, t->points, bestDistance);
        // Strictly smaller: the earliest template wins a tie.
        if (d < bestDistance) {
            bestDistance = d;
            bestTemplate = t;
        }
    }
    if (!bestTemplate || !(maxMatchDistance > 0.0f)) return nullptr;
    const float score = std::max((maxMatchDistance - bestDistance) / maxMatchDistance, 0.0f);
    if (!(score > 0.0f)) return nullptr;
    gesture.OnRecognized(bestTemplate, bestDistance, score);
    return bestTemplate;
}

}  // namespace fern::host
