#pragma once

#include <cstdint>

#include "engine/math/Vector3.h"

namespace fern {

// The engine's one source of random numbers for game code: effects, spawners, jitter. It is process-wide so
// that a test (or a replay) seeds it once with initState() and every consumer draws the same sequence again.
// It is not for anything security-related.
//
// The generator is xoshiro128** seeded through splitmix32, and the conversions to floats and ranges are
// written out here rather than taken from <random>, whose distributions differ between standard libraries.
class Random {
public:
    // Restarts the sequence; equal seeds give equal sequences.
    static void initState(uint32_t seed);

    // Uniform in [0, 1], both ends included.
    static float value();
    // Uniform in [min, max], both ends included (min and max may come in either order).
    static float range(float min, float max);
    // Uniform whole number in [min, max), max excluded, as scripts expect when they pick an index; min when
    // the range is empty.
    static int range(int min, int max);
    // Uniform whole number in [min, max], both ends included.
    static int rangeInclusive(int min, int max);
    // A uniform point on the sphere of radius 1.
    static Vector3 onUnitSphere();
    // A uniform point inside the ball of radius 1.
    static Vector3 insideUnitSphere();

    // The next raw 32-bit value.
    static uint32_t next();
};

}  // namespace fern
