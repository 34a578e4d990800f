/*
 * Implements the scalar helpers for stepping, wrapping, angles, smoothing and integer conversion.
 * The angle functions share deltaAngle, which rests on repeat, so the shorter way round is chosen
 * in one place. smoothDamp keeps no state itself; the caller hands velocity back on each call.
 */
#include "engine/math/Mathf.h"

#include <algorithm>
#include <climits>

namespace fern::Mathf {

float moveTowards(float current, float target, float maxDelta) {
    if (std::fabs(target - current) <= maxDelta) return target;
    return current + sign(target - current) * maxDelta;
}

bool approximately(float a, float b) {
    // The tolerance shrinks with the operands: 0 and 1e-7 are not equal, as it is then only about
    // 1e-13.
    return std::fabs(b - a) < std::max(1e-6f * std::max(std::fabs(a), std::fabs(b)), kEpsilon * 8.0f);
}

float repeat(float t, float length) {
    if (!(length > 0.0f)) return 0.0f;
    // floor, unlike truncation, wraps negatives upwards: repeat(-30, 360) gives 330.
    float r = t - std::floor(t / length) * length;
    // Rounding can land exactly on length for tiny negative t; keep the half-open range.
    return r >= length ? 0.0f : clamp(r, 0.0f, length);
}

float pingPong(float t, float length) {
    if (!(length > 0.0f)) return 0.0f;
    t = repeat(t, length * 2.0f);
    return length - std::fabs(t - length);
}

float deltaAngle(float current, float target) {
    // From 350 to 10 the difference of -340 wraps to 20; from 10 to 350 it wraps to 340 and then
    // becomes -20.
    float delta = repeat(target - current, 360.0f);
    if (delta > 180.0f) delta -= 360.0f;
    return delta;
}

float lerpAngle(float a, float b, float t) {
    return a + deltaAngle(a, b) * clamp01(t);
}

float moveTowardsAngle(float current, float target, float maxDelta) {
    float delta = deltaAngle(current, target);
    if (-maxDelta < delta && delta < maxDelta) return target;
    // Stepping to current + delta takes the short way and does not wrap: from 350 towards 10 by 15
    // gives 365.
    return moveTowards(current, current + delta, maxDelta);
}

float smoothStep(float from, float to, float t) {
    t = clamp01(t);
    t = -2.0f * t * t * t + 3.0f * t * t;
    return to * t + from * (1.0f - t);
}

float smoothDamp(float current, float target, float& velocity, float smoothTime, float maxSpeed,
                 float deltaTime) {
    smoothTime = std::max(0.0001f, smoothTime);
    float omega = 2.0f / smoothTime;
    float x = omega * deltaTime;
    // Approximates exp(-x) without calling it; at x = 1 both are about 0.368.
    float decay = 1.0f / (1.0f + x + 0.48f * x * x + 0.235f * x * x * x);
    float originalTarget = target;
    float maxChange = maxSpeed * smoothTime;
    float change = clamp(current - target, -maxChange, maxChange);
    // Moves the working target along with the limited change, so a distant target cannot exceed
    // the speed limit.
    target = current - change;
    float temp = (velocity + omega * change) * deltaTime;
    velocity = (velocity - omega * temp) * decay;
    float result = target + (change + temp) * decay;
    // Never overshoot the original target.
    if ((originalTarget - current > 0.0f) == (result > originalTarget)) {
        result = originalTarget;
        velocity = 0.0f;
    }
    return result;
}

namespace {
// Float to int without undefined behaviour for NaN or out-of-range values.
int toIntSaturated(double v) {
    // The range checks must precede the cast. They are done in double because it holds INT_MAX
    // exactly, while float would round it up.
    if (std::isnan(v)) return 0;
    if (v >= static_cast<double>(INT_MAX)) return INT_MAX;
    if (v <= static_cast<double>(INT_MIN)) return INT_MIN;
    return static_cast<int>(v);
}
}  // namespace

int floorToInt(float f) {
    return toIntSaturated(std::floor(static_cast<double>(f)));
}
int ceilToInt(float f) {
    return toIntSaturated(std::ceil(static_cast<double>(f)));
}
int roundToInt(float f) {
    return toIntSaturated(std::nearbyint(static_cast<double>(f)));
}

}  // namespace fern::Mathf
