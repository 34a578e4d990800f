#pragma once

#include <cstdint>
#include <vector>

#include "engine/math/Color.h"
#include "engine/math/Vector3.h"
#include "engine/math/Vector4.h"
#include "host/render/PostProcessProperty.h"

namespace fern::host {

// The colour grading inputs of the generated lookup table, and the grading itself on the CPU. The GPU pass
// "Hidden/RiviveGenLut" computes the same function per texel of the 1024 x 32 strip; this copy is the
// reference the shader follows and what the tests and benchmarks check.
//
// Per colour, in this order (linear values): white balance in LMS space (von Kries scaling by
// "_WhiteBalance"), the channel mixer rows, lift / gamma / gain (ASC CDL style: gain * (c + lift * (1 - c)),
// then c^gamma), contrast around mid grey 0.5 and the second gain and gamma of "_ContrastGainGamma", then
// vibrance and hue / saturation / value, then the curves (each channel through its curve, then the master
// curve), clamped to 0..1.
struct ColorGradingParams {
    Vector3 whiteBalance{1, 1, 1};
    Color lift{0, 0, 0, 1};
    Vector3 gamma{1, 1, 1};
    Vector3 gain{1, 1, 1};
    Vector4 contrastGainGamma{1, 1, 1, 0};
    float vibrance = 0.0f;
    Vector4 hsv{0, 1, 1, 0};
    Vector3 mixerRed{1, 0, 0};
    Vector3 mixerGreen{0, 1, 0};
    Vector3 mixerBlue{0, 0, 1};
    // 256 samples of (red, green, blue, master) at t = k / 255; empty: identity curves.
    std::vector<Color> curve;
};

class ColorGrading {
public:
    static constexpr int kLutSize = 32;
    static constexpr int kStripWidth = kLutSize * kLutSize;  // 1024
    static constexpr int kCurveSamples = 256;

    // The von Kries factors for a temperature shift and tint (both -1..1 in practice).
    static Vector3 WhiteBalance(float temperatureShift, float tint);
    // Each wheel colour normalised by its mean of r, g, b (about 0: white).
    static Color NormalizeWheel(Color wheel);
    static Color Lift(Color shadows);
    static Vector3 Gamma(Color midtones);
    static Vector3 Gain(Color highlights);
    // 256 texels (red(t), green(t), blue(t), master(t)), each clamped to 0..1.
    static std::vector<Color> BakeCurves(const CurvesSettings& curves);
    static ColorGradingParams FromProperty(const Property& p);

    static Vector3 Grade(const ColorGradingParams& params, Vector3 linearColor);
    // The strip of the identity table: texel (r + 32 b, g) = (r, g, b) / 31, 8-bit RGB.
    static std::vector<uint8_t> IdentityStrip();
    // The graded strip, 8-bit RGBA (alpha 255).
    static std::vector<uint8_t> BakeStrip(const ColorGradingParams& params);
};

}  // namespace fern::host
