/*
 * Turns grading settings into numeric factors and applies them to colours on the CPU. FromProperty
 * gathers the white balance, wheel factors, mixer rows and baked curves; BakeStrip then runs Grade
 * once for each table entry and stores the result as bytes. IdentityStrip writes the same texel
 * layout without grading. The functions share no mutable state, so a result depends only on the
 * arguments.
 */
#include "host/render/ColorGrading.h"

#include <algorithm>
#include <cmath>

namespace fern::host {

namespace {

// Linear sRGB to LMS cone space and back (CIECAM02 with the D65 white), the space white balance scales in.
constexpr float kLinToLms[3][3] = {{3.90405e-1f, 5.49941e-1f, 8.92632e-3f},
                                   {7.08416e-2f, 9.63172e-1f, 1.35775e-3f},
                                   {2.31082e-2f, 1.28021e-1f, 9.36245e-1f}};
// This is the numeric inverse of kLinToLms, so white balance factors of 1 return the input colour
// apart from rounding. Change the two matrices together.
constexpr float kLmsToLin[3][3] = {{2.85847e+0f, -1.62879e+0f, -2.48910e-2f},
                                   {-2.10182e-1f, 1.15820e+0f, 3.24281e-4f},
                                   {-4.18120e-2f, -1.18169e-1f, 1.06867e+0f}};

Vector3 mul(const float m[3][3], Vector3 v) {
    return {m[0][0] * v.x + m[0][1] * v.y + m[0][2] * v.z, m[1][0] * v.x + m[1][1] * v.y + m[1][2] * v.z,
            m[2][0] * v.x + m[2][1] * v.y + m[2][2] * v.z};
}

float dot3(Vector3 a, Vector3 b) {
    return a.x * b.x + a.y * b.y + a.z * b.z;
}

// Hue comes back as a fraction of a full turn. Greys get hue 0 and black gets saturation 0, which
// avoids both divisions by zero. For example (0.2, 0.4, 0.6) has spread 0.4, so hue is (-0.5 + 4)
// / 6 = 0.583, saturation 0.667 and value 0.6.
Vector3 rgbToHsv(Vector3 c) {
    const float mx = std::max({c.x, c.y, c.z}), mn = std::min({c.x, c.y, c.z});
    const float d = mx - mn;
    float h = 0.0f;
    if (d > 1e-10f) {
        // Adding 6 before fmod wraps reds that lean to blue: (1, 0, 0.5) gives -0.5 + 6 = 5.5,
        // hence hue 0.917 and not a negative one.
        if (mx == c.x)
            h = std::fmod((c.y - c.z) / d + 6.0f, 6.0f);
        else if (mx == c.y)
            h = (c.z - c.x) / d + 2.0f;
        else
            h = (c.x - c.y) / d + 4.0f;
        h /= 6.0f;
    }
    return {h, mx > 1e-10f ? d / mx : 0.0f, mx};
}

Vector3 hsvToRgb(Vector3 c) {
    // Subtracting the floor wraps a shifted hue of either sign into one turn: -0.25 becomes 0.75,
    // which is 4.5 here, sector 4 with fraction 0.5.
    const float h = (c.x - std::floor(c.x)) * 6.0f;
    // A tiny negative hue can round up to a full turn, giving 6; the remainder sends it back to
    // sector 0.
    const int i = static_cast<int>(h) % 6;
    const float f = h - std::floor(h);
    const float v = c.z, p = v * (1 - c.y), q = v * (1 - c.y * f), t = v * (1 - c.y * (1 - f));
    switch (i) {
        case 0: return {v, t, p};
        case 1: return {q, v, p};
        case 2: return {p, v, t};
        case 3: return {p, q, v};
        case 4: return {t, p, v};
        default: return {v, p, q};
    }
}

float clamp01(float v) {
    return std::clamp(v, 0.0f, 1.0f);
}

float sampleCurve(const std::vector<Color>& curve, float t, int channel) {
    const float x = clamp01(t) * (ColorGrading::kCurveSamples - 1);
    // The cap at 254 keeps get(i + 1) inside the table. At t = 1, x is 255, i is 254 and f is 1,
    // so the last sample is returned exactly. The curve must hold kCurveSamples entries; Grade
    // checks that before calling.
    const int i = std::min(static_cast<int>(x), ColorGrading::kCurveSamples - 2);
    const float f = x - static_cast<float>(i);
    auto get = [&](int k) {
        const Color& c = curve[static_cast<size_t>(k)];
        return channel == 0 ? c.r : channel == 1 ? c.g : channel == 2 ? c.b : c.a;
    };
    return get(i) * (1 - f) + get(i + 1) * f;
}

uint8_t toByte(float v) {
    return static_cast<uint8_t>(std::lround(clamp01(v) * 255.0f));
}

}  // namespace

// Treats the shift as a move of the white point's x chromaticity, derives y from it, and converts
// that white at unit luminance to cone responses. The factors divide the reference white's
// responses by these. With both inputs 0, x is 0.31271 and y about 0.3290, and all three factors
// come out at about 1.
Vector3 ColorGrading::WhiteBalance(float temperatureShift, float tint) {
    const float t = temperatureShift;
    // Negative shifts move x twice as far as positive ones: -1 gives 0.41271, while +1 gives
    // 0.26271.
    const float x = 0.31271f - t * (t < 0.0f ? 0.1f : 0.05f);
    const float y = 2.87f * x - 3.0f * x * x - 0.27509508f + tint * 0.05f;
    const float X = x / y;
    const float Z = (1.0f - x - y) / y;
    const float L = 0.7328f * X + 0.4296f - 0.1624f * Z;
    const float M = -0.7036f * X + 1.6975f + 0.0061f * Z;
    const float S = 0.003f * X + 0.0136f + 0.9834f * Z;
    return {0.949237f / L, 1.03542f / M, 1.08728f / S};
}

Color ColorGrading::NormalizeWheel(Color wheel) {
    const float mean = (wheel.r + wheel.g + wheel.b) / 3.0f;
    // A mean this close to zero can't be divided by. White makes Lift, Gamma and Gain neutral.
    if (std::fabs(mean) < 1e-4f) return Color::white();
    return {wheel.r / mean, wheel.g / mean, wheel.b / mean, 1.0f};
}

// Only the channels' differences from their mean count, so a grey wheel has no effect whatever its
// brightness. A wheel of (1, 0.5, 0) normalises to (2, 1, 0) and gives (0.1, 0, -0.1).
Color ColorGrading::Lift(Color shadows) {
    const Color s = NormalizeWheel(shadows);
    const float mean = (s.r + s.g + s.b) / 3.0f;
    return {(s.r - mean) * 0.1f, (s.g - mean) * 0.1f, (s.b - mean) * 0.1f, 1.0f};
}

// Returns exponents ready for pow, already inverted. A normalised wheel of (2, 1, 0) gives about
// (0.707, 1, 1.414); an exponent below 1 brightens values between 0 and 1. The 0.01 floor limits
// an exponent to 100.
Vector3 ColorGrading::Gamma(Color midtones) {
    const Color m = NormalizeWheel(midtones);
    const float mean = (m.r + m.g + m.b) / 3.0f;
    auto one = [&](float c) { return 1.0f / std::max(0.01f, std::pow(2.0f, (c - mean) * 0.5f)); };
    return {one(m.r), one(m.g), one(m.b)};
}

Vector3 ColorGrading::Gain(Color highlights) {
    const Color h = NormalizeWheel(highlights);
    const float mean = (h.r + h.g + h.b) / 3.0f;
    auto one = [&](float c) { return std::pow(2.0f, (c - mean) * 0.5f); };
    return {one(h.r), one(h.g), one(h.b)};
}

std::vector<Color> ColorGrading::BakeCurves(const CurvesSettings& curves) {
    std::vector<Color> texels(kCurveSamples);
    for (int k = 0; k < kCurveSamples; ++k) {
        const float t = static_cast<float>(k) / 255.0f;
        texels[static_cast<size_t>(k)] = {clamp01(curves.red.evaluate(t)), clamp01(curves.green.evaluate(t)),
                                          clamp01(curves.blue.evaluate(t)), clamp01(curves.master.evaluate(t))};
    }
    return texels;
}

ColorGradingParams ColorGrading::FromProperty(const Property& p) {
    ColorGradingParams g;
    g.whiteBalance = WhiteBalance(p.temperatureShift, p.tint);
    g.lift = Lift(p.colorWheels.shadows);
    g.gamma = Gamma(p.colorWheels.midtones);
    g.gain = Gain(p.colorWheels.highlights);
    // Gamma is stored as its reciprocal because Grade uses the third component directly as an
    // exponent: a setting of 2 becomes 0.5.
    g.contrastGainGamma = {p.contrast, p.gain, 1.0f / p.gamma, 0.0f};
    g.vibrance = p.vibrance;
    g.hsv = {p.hue, p.saturation, p.value, 0.0f};
    g.mixerRed = p.channelMixer.channels[0];
    g.mixerGreen = p.channelMixer.channels[1];
    g.mixerBlue = p.channelMixer.channels[2];
    g.curve = BakeCurves(p.curves);
    return g;
}

Vector3 ColorGrading::Grade(const ColorGradingParams& g, Vector3 c) {
    Vector3 lms = mul(kLinToLms, c);
    lms = {lms.x * g.whiteBalance.x, lms.y * g.whiteBalance.y, lms.z * g.whiteBalance.z};
    c = mul(kLmsToLin, lms);
    // All three dot products read the old colour, since the braced value is complete before it is
    // assigned. Updating c channel by channel would mix in new values.
    c = {dot3(c, g.mixerRed), dot3(c, g.mixerGreen), dot3(c, g.mixerBlue)};
    auto lgg = [](float v, float lift, float gamma, float gain) {
        v = gain * (v + lift * (1.0f - v));
        // Lift or the matrices can push a channel below zero, and pow of a negative base with a
        // fractional exponent is NaN.
        return std::pow(std::max(v, 0.0f), gamma);
    };
    c = {lgg(c.x, g.lift.r, g.gamma.x, g.gain.x), lgg(c.y, g.lift.g, g.gamma.y, g.gain.y),
         lgg(c.z, g.lift.b, g.gamma.z, g.gain.z)};
    auto cgg = [&](float v) {
        // Mid grey is the pivot: contrast 2 takes 0.75 to 1.0 and 0.25 to 0, and leaves 0.5 in
        // place.
        v = (v - 0.5f) * g.contrastGainGamma.x + 0.5f;
        return std::pow(std::max(v * g.contrastGainGamma.y, 0.0f), g.contrastGainGamma.z);
    };
    c = {cgg(c.x), cgg(c.y), cgg(c.z)};
    // Vibrance raises the saturation of the less saturated colours more.
    const float luma = 0.2126f * c.x + 0.7152f * c.y + 0.0722f * c.z;
    const float mx = std::max({c.x, c.y, c.z}), mn = std::min({c.x, c.y, c.z});
    // With vibrance 0.5, a channel spread of 0.2 gives 0.4 but a spread of 0.8 gives only 0.1.
    const float amount = g.vibrance * (1.0f - (mx - mn));
    c = {luma + (c.x - luma) * (1 + amount), luma + (c.y - luma) * (1 + amount), luma + (c.z - luma) * (1 + amount)};
    // Neutral settings skip the HSV round trip, which needs non-negative channels and therefore
    // clips them first.
    if (g.hsv.x != 0.0f || g.hsv.y != 1.0f || g.hsv.z != 1.0f) {
        Vector3 hsv = rgbToHsv({std::max(c.x, 0.0f), std::max(c.y, 0.0f), std::max(c.z, 0.0f)});
        hsv = {hsv.x + g.hsv.x, clamp01(hsv.y * g.hsv.y), hsv.z * g.hsv.z};
        c = hsvToRgb(hsv);
    }
    c = {clamp01(c.x), clamp01(c.y), clamp01(c.z)};
    if (g.curve.size() == static_cast<size_t>(kCurveSamples)) {
        c = {sampleCurve(g.curve, c.x, 0), sampleCurve(g.curve, c.y, 1), sampleCurve(g.curve, c.z, 2)};
        c = {sampleCurve(g.curve, c.x, 3), sampleCurve(g.curve, c.y, 3), sampleCurve(g.curve, c.z, 3)};
    }
    return {clamp01(c.x), clamp01(c.y), clamp01(c.z)};
}

std::vector<uint8_t> ColorGrading::IdentityStrip() {
    std::vector<uint8_t> bytes(static_cast<size_t>(kStripWidth * kLutSize * 3));
    for (int g = 0; g < kLutSize; ++g)
        for (int b = 0; b < kLutSize; ++b)
            for (int r = 0; r < kLutSize; ++r) {
                // Blue selects a 32-texel wide tile, red the column in it and green the row. For r
                // = 1, g = 2, b = 3 the texel is 2048 + 1 + 96 = 2145, so its bytes start at 6435.
                const size_t i = static_cast<size_t>((g * kStripWidth + r + kLutSize * b) * 3);
                bytes[i] = toByte(r / 31.0f);
                bytes[i + 1] = toByte(g / 31.0f);
                bytes[i + 2] = toByte(b / 31.0f);
            }
    return bytes;
}

std::vector<uint8_t> ColorGrading::BakeStrip(const ColorGradingParams& params) {
    std::vector<uint8_t> bytes(static_cast<size_t>(kStripWidth * kLutSize * 4));
    for (int g = 0; g < kLutSize; ++g)
        for (int b = 0; b < kLutSize; ++b)
            for (int r = 0; r < kLutSize; ++r) {
                const Vector3 c = Grade(params, {r / 31.0f, g / 31.0f, b / 31.0f});
                // The texel order must stay the same as in IdentityStrip; only the stride differs,
                // four bytes here.
                const size_t i = static_cast<size_t>((g * kStripWidth + r + kLutSize * b) * 4);
                bytes[i] = toByte(c.x);
                bytes[i + 1] = toByte(c.y);
                bytes[i + 2] = toByte(c.z);
                bytes[i + 3] = 255;
            }
    return bytes;
}

}  // namespace fern::host
