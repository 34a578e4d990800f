/*
 * Evaluates a gradient as two independent tracks, colour and alpha. The constructor sorts both
 * lists by time, which the forward scan in blendKeys needs, and evaluate merges the two results.
 */
#include "engine/math/Gradient.h"

#include <algorithm>

namespace fern {

namespace {

template <class Key, class Value, class Get>
Value blendKeys(const std::vector<Key>& keys, float t, Value none, Get get) {
    if (keys.empty()) return none;
    if (t <= keys.front().time) return get(keys.front());
    // The first key at or after t closes the segment. With keys at 0.2 and 0.6, t = 0.3 gives f =
    // 0.25, so the earlier key weighs 0.75.
    for (size_t i = 1; i < keys.size(); ++i) {
        if (t > keys[i].time) continue;
        const float span = keys[i].time - keys[i - 1].time;
        const float f = span > 0.0f ? (t - keys[i - 1].time) / span : 1.0f;
        return get(keys[i - 1]) * (1.0f - f) + get(keys[i]) * f;
    }
    return get(keys.back());
}

}  // namespace

Gradient::Gradient() : Gradient({{Color::black(), 0.0f}, {Color::white(), 1.0f}}, {{1.0f, 0.0f}, {1.0f, 1.0f}}) {}

Gradient::Gradient(std::vector<ColorKey> colorKeys, std::vector<AlphaKey> alphaKeys)
    : colorKeys_(std::move(colorKeys)), alphaKeys_(std::move(alphaKeys)) {
    std::stable_sort(colorKeys_.begin(), colorKeys_.end(), [](auto& a, auto& b) { return a.time < b.time; });
    std::stable_sort(alphaKeys_.begin(), alphaKeys_.end(), [](auto& a, auto& b) { return a.time < b.time; });
}

Color Gradient::evaluate(float time) const {
    const float t = std::clamp(time, 0.0f, 1.0f);
    Color c = blendKeys(colorKeys_, t, Color::white(), [](const ColorKey& k) { return k.color; });
    // Overwrites the alpha blended from the colour keys, so the alpha inside ColorKey::color does
    // not affect the result.
    c.a = blendKeys(alphaKeys_, t, 1.0f, [](const AlphaKey& k) { return k.alpha; });
    return c;
}

}  // namespace fern
