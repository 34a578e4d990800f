#pragma once

#include <cstdint>

namespace fern::host {

// A seedable random number generator: the linear congruential generator of the C standard's sample rand(),
// values 0 to 32767. Equal seeds give equal sequences. Not visible to scripts.
class CxRandom {
public:
    // Seeded with the millisecond part (0 to 999) of the current time.
    CxRandom();

    void StartRandom(int32_t seed) { m_seed = seed; }
    // An integer from min to max, both included (min when max is below it).
    int32_t range(int32_t min, int32_t max);
    // A float from min up to, not including, max.
    float range(float min, float max);
    // The next value, 0 to 32767.
    int32_t Next();

    int32_t m_seed = 0;
};

}  // namespace fern::host
