#pragma once

#include <vector>

namespace fern {

// One key of a curve: a value at a time with the slopes coming in and going out.
struct Keyframe {
    float time = 0.0f;
    float value = 0.0f;
    float inTangent = 0.0f;
    float outTangent = 0.0f;
};

// A curve through keys sorted by time: cubic Hermite between neighbouring keys, the end values held outside
// the keys' range. No key reads 0; one key reads its value everywhere.
class AnimationCurve {
public:
    AnimationCurve() = default;
    explicit AnimationCurve(std::vector<Keyframe> keys);
    // From (0, 0) to (1, 1) with both slopes 1: the identity on 0..1.
    static AnimationCurve linear01();

    float evaluate(float time) const;
    const std::vector<Keyframe>& keys() const { return keys_; }
    // Keeps the keys sorted by time.
    void addKey(Keyframe key);

private:
    std::vector<Keyframe> keys_;
};

}  // namespace fern
