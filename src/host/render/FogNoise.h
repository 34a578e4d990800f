#pragma once

#include <vector>

#include "engine/math/Color.h"
#include "engine/math/Vector3.h"
#include "host/render/PostProcessProperty.h"

namespace fern::host {

// The fog noise texture's texels from the noise source: alpha is the fog amount, colour the light it
// scatters towards the sun. `source` holds the source's texels (row by row, `width` wide).
class FogNoise {
public:
    static constexpr int kCompareTexels = 100;

    // Fills `out` (resized to the source's length).
    static void Compute(const std::vector<Color>& source, int width, const Property& p, Vector3 sunDirection,
                        std::vector<Color>& out);
    // True when the first kCompareTexels texels of `a` and `b` differ (or their lengths do).
    static bool DiffersAtStart(const std::vector<Color>& a, const std::vector<Color>& b);
};

}  // namespace fern::host
