#include "engine/math/Random.h"

#include <cmath>

#include "engine/math/Mathf.h"

namespace fern {
namespace {

struct State {
    uint32_t s[4];
};

uint32_t splitmix32(uint32_t& x) {
    uint32_t z = (x += 0x9E3779B9u);
    z = (z ^ (z >> 16)) * 0x85EBCA6Bu;
    z = (z ^ (z >> 13)) * 0xC2B2AE35u;
    return z ^ (z >> 16);
}

State seeded(uint32_t seed) {
    State state{};
    for (uint32_t& word : state.s)
        word = splitmix32(seed);
    return state;
}

// Seeded with a fixed value, so a run that never seeds still behaves the same every time.
State& state() {
    static State current = seeded(0x2545F491u);
    return current;
}

constexpr uint32_t rotl(uint32_t x, int k) {
    return (x << k) | (x >> (32 - k));
}

}  // namespace

void Random::initState(uint32_t seed) {
    state() = seeded(seed);
}

uint32_t Random::next() {
    uint32_t* s = state().s;
    const uint32_t result = rotl(s[1] * 5u, 7) * 9u;
    const uint32_t t = s[1] << 9;
    s[2] ^= s[0];
    s[3] ^= s[1];
    s[1] ^= s[2];
    s[0] ^= s[3];
    s[2] ^= t;
    s[3] = rotl(s[3], 11);
    return result;
}

float Random::value() {
    // 24 random bits over 2^24 - 1 steps: every step a float can hold, 0 and 1 both reachable.
    constexpr float kSteps = 16777215.0f;
    return static_cast<float>(next() >> 8) / kSteps;
}

float Random::range(float min, float max) {
    return min + (max - min) * value();
}

int Random::range(int min, int max) {
    if (max <= min) return min;
    const uint64_t span = static_cast<uint64_t>(static_cast<int64_t>(max) - min);
    return static_cast<int>(min + static_cast<int64_t>((static_cast<uint64_t>(next()) * span) >> 32));
}

int Random::rangeInclusive(int min, int max) {
    if (max < min) return min;
    const uint64_t span = static_cast<uint64_t>(static_cast<int64_t>(max) - min) + 1;
    return static_cast<int>(min + static_cast<int64_t>((static_cast<uint64_t>(next()) * span) >> 32));
}

Vector3 Random::onUnitSphere() {
    // Uniform in height and in angle around the axis gives a uniform spread over the surface.
    const float z = range(-1.0f, 1.0f);
    const float angle = range(0.0f, 2.0f * Mathf::kPi);
    const float r = std::sqrt(std::fmax(0.0f, 1.0f - z * z));
    return {r * std::cos(angle), r * std::sin(angle), z};
}

Vector3 Random::insideUnitSphere() {
    return onUnitSphere() * std::cbrt(value());
}

}  // namespace fern
