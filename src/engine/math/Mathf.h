#pragma once

#include <cmath>
#include <limits>

namespace fern {

// Scalar helpers with the usual game-engine semantics (angles in degrees, clamped lerps, sign(0) == 1).
namespace Mathf {

inline constexpr float kPi = 3.14159265358979323846f;
inline constexpr float kDeg2Rad = kPi / 180.0f;
inline constexpr float kRad2Deg = 180.0f / kPi;
// The smallest positive float, as the usual engine defines it; approximately() builds its tolerance on it.
inline constexpr float kEpsilon = std::numeric_limits<float>::denorm_min();
inline constexpr float kInfinity = std::numeric_limits<float>::infinity();

constexpr float clamp(float value, float min, float max) {
    return value < min ? min : (value > max ? max : value);
}
constexpr int clamp(int value, int min, int max) {
    return value < min ? min : (value > max ? max : value);
}
constexpr float clamp01(float value) {
    return clamp(value, 0.0f, 1.0f);
}
constexpr float lerpUnclamped(float a, float b, float t) {
    return a + (b - a) * t;
}
constexpr float lerp(float a, float b, float t) {
    return lerpUnclamped(a, b, clamp01(t));
}
// Where value lies between a and b as a fraction in [0, 1]; 0 when the range is empty.
constexpr float inverseLerp(float a, float b, float value) {
    return a != b ? clamp01((value - a) / (b - a)) : 0.0f;
}
constexpr float sign(float f) {
    return f >= 0.0f ? 1.0f : -1.0f;
}

float moveTowards(float current, float target, float maxDelta);
// Equal within a tolerance relative to the operands' size (never tighter than 8 * kEpsilon).
bool approximately(float a, float b);
// Wraps t into [0, length).
float repeat(float t, float length);
// Moves t back and forth between 0 and length.
float pingPong(float t, float length);
// The shortest signed difference from current to target, in degrees within (-180, 180].
float deltaAngle(float current, float target);
float lerpAngle(float a, float b, float t);
float moveTowardsAngle(float current, float target, float maxDelta);
// Hermite interpolation between from and to with zero slope at both ends; t is clamped.
float smoothStep(float from, float to, float t);
// Critically damped spring towards target; velocity carries the state between calls.
float smoothDamp(float current, float target, float& velocity, float smoothTime, float maxSpeed,
                 float deltaTime);

int floorToInt(float f);
int ceilToInt(float f);
// Rounds half to even, as the usual engine does.
int roundToInt(float f);

}  // namespace Mathf

inline bool approxEqual(float a, float b, float eps = 1e-5f) {
    return std::fabs(a - b) <= eps;
}

}  // namespace fern
