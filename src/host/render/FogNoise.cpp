/*
 * Computes fog texels in two passes: alpha for the whole array, then colour from the difference
 * between each alpha and one displaced along the sun's horizontal direction. The second pass reads
 * ahead and wraps round, so it needs the first to be complete. DiffersAtStart compares two results
 * by a short prefix.
 */
#include "host/render/FogNoise.h"

#include <algorithm>
#include <cmath>

namespace fern::host {

namespace {
float saturate(float v) {
    return std::clamp(v, 0.0f, 1.0f);
}
}  // namespace

void FogNoise::Compute(const std::vector<Color>& source, int width, const Property& p, Vector3 sun,
                       std::vector<Color>& out) {
    const size_t length = source.size();
    out.resize(length);
    if (length == 0) return;
    const float q = std::clamp(p.fogNoiseStrength, 0.0f, 0.95f);
    for (size_t k = 0; k < length; ++k)
        out[k].a = saturate((1.0f - q * (p.fogNoiseSparse + source[k].b)) * p.fogDensity * p.fogNoiseFinalMult);

    Vector3 n{-sun.x, 0.0f, -sun.z};
    const float len = std::sqrt(n.x * n.x + n.z * n.z);
    // The horizontal direction is scaled to 0.3 of the width. A vertical sun gives zero, so each
    // texel is compared with itself and the highlight term vanishes.
    n = len > 1e-5f ? Vector3{n.x / len * 0.3f, 0.0f, n.z / len * 0.3f} : Vector3{0, 0, 0};
    // Strongest at the horizon, falling as the sun's direction turns vertical: y = 0.3 gives 0.7
    // and y = -0.8 gives 0.2.
    const float ny = sun.y > 0.0f ? saturate(1.0f - sun.y) : 1.0f - saturate(-sun.y);
    const float tw = static_cast<float>(width);
    // The texel the light comes from, this far ahead in the array (wrapping).
    const long long shift =
        static_cast<long long>(length) + static_cast<long long>(n.x * tw + tw * std::floor(n.z * tw));
    // The extra 0.0001 keeps the divisor above zero when the threshold is 1.
    const float specScale = ny / (1.0001f - p.fogSpecThreshold);
    const long long len64 = static_cast<long long>(length);
    for (size_t k = 0; k < length; ++k) {
        // The remainder of a negative number is negative in C++, so the length is added and the
        // remainder taken again to get a valid index.
        const long long other = ((static_cast<long long>(k) + shift) % len64 + len64) % len64;
        const float c = saturate(specScale * (out[k].a - out[static_cast<size_t>(other)].a));
        const Color colour = p.fogLightColor * 0.5f + p.fogSpec * c * 0.5f;
        out[k].r = colour.r;
        out[k].g = colour.g;
        out[k].b = colour.b;
    }
}

bool FogNoise::DiffersAtStart(const std::vector<Color>& a, const std::vector<Color>& b) {
    if (a.size() != b.size()) return true;
    const size_t n = std::min(a.size(), static_cast<size_t>(kCompareTexels));
    for (size_t k = 0; k < n; ++k)
        if (a[k].r != b[k].r || a[k].g != b[k].g || a[k].b != b[k].b || a[k].a != b[k].a) return true;
    return false;
}

}  // namespace fern::host
