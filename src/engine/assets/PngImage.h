#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <vector>

namespace fern {

// A decoded picture: 8-bit channels, rows from the bottom one up (the order textures keep their pixels in).
struct PngImage {
    int width = 0;
    int height = 0;
    int channels = 0;  // 3 (RGB) or 4 (RGBA): pictures without transparency keep no alpha
    std::vector<uint8_t> pixels;
    std::string error;  // set when nothing was decoded

    explicit operator bool() const { return error.empty() && !pixels.empty(); }
};

// Sides above this are refused before any pixel memory is taken: no device draws them, and a damaged header
// must not ask for gigabytes.
inline constexpr int kMaxPngSide = 8192;

// Any PNG (palette, grey, 16-bit, interlaced, with or without alpha) decodes to RGB or RGBA. Damaged or
// truncated bytes give an error, never a partial picture.
PngImage decodePng(std::span<const uint8_t> bytes);

// True when the bytes start with the PNG signature.
bool looksLikePng(std::span<const uint8_t> bytes);

}  // namespace fern
