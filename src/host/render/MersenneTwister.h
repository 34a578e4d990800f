#pragma once

#include <array>

namespace fern::host {

// Fixed random numbers that seed the ambient occlusion noise texture, so every device draws the same noise.
struct MersenneTwister {
    static constexpr std::array<float, 32> Numbers = {
        0.463937f, 0.340042f, 0.223035f, 0.468465f, 0.322224f, 0.979269f, 0.031798f, 0.973392f,
        0.778313f, 0.456168f, 0.258593f, 0.330083f, 0.387332f, 0.380117f, 0.179842f, 0.910755f,
        0.511623f, 0.092933f, 0.180794f, 0.620153f, 0.101348f, 0.556342f, 0.642479f, 0.442008f,
        0.215115f, 0.475218f, 0.157357f, 0.568868f, 0.501241f, 0.629229f, 0.699218f, 0.707733f};
};

}  // namespace fern::host
