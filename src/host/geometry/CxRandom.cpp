/*
 * Steps a 32-bit linear congruential state held in m_seed; both range overloads scale one Next()
 * draw, so every call advances the sequence.
 */
#include "host/geometry/CxRandom.h"

#include <chrono>

namespace fern::host {

CxRandom::CxRandom() {
    const auto now = std::chrono::system_clock::now().time_since_epoch();
    m_seed = static_cast<int32_t>(std::chrono::duration_cast<std::chrono::milliseconds>(now).count() % 1000);
}

int32_t CxRandom::Next() {
    // Unsigned arithmetic wraps modulo 2^32 as the generator wants.
    const uint32_t seed = static_cast<uint32_t>(m_seed) * 1103515245u + 12345u;
    m_seed = static_cast<int32_t>(seed);
    // Keeps bits 16 to 30: seed 1 becomes 1103527590 and yields 16838.
    return static_cast<int32_t>((seed / 65536u) % 32768u);
}

int32_t CxRandom::range(int32_t min, int32_t max) {
    const int64_t span = static_cast<int64_t>(max) - min + 1;
    // Drawn before the span check, so an empty range still advances the seed.
    const int32_t value = Next();
    if (span <= 0) return min;
    return static_cast<int32_t>(value % span + min);
}

float CxRandom::range(float min, float max) {
    return (max - min) * static_cast<float>(Next()) / 32768.0f + min;
}

}  // namespace fern::host
