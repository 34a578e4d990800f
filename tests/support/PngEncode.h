#pragma once

#include <png.h>
#include <zlib.h>

#include <cstdint>
#include <cstring>
#include <vector>

namespace fern::test {

// Pixels given top row first, as a PNG file stores them; `format` is one of libpng's PNG_FORMAT_* values.
inline std::vector<uint8_t> encodePng(int width, int height, uint32_t format,
                                      const std::vector<uint8_t>& pixels) {
    png_image image;
    std::memset(&image, 0, sizeof(image));
    image.version = PNG_IMAGE_VERSION;
    image.width = uint32_t(width);
    image.height = uint32_t(height);
    image.format = format;
    png_alloc_size_t size = 0;
    if (!png_image_write_to_memory(&image, nullptr, &size, 0, pixels.data(), 0, nullptr)) return {};
    std::vector<uint8_t> out(size);
    if (!png_image_write_to_memory(&image, out.data(), &size, 0, pixels.data(), 0, nullptr)) return {};
    out.resize(size);
    return out;
}

// Rewrites the header's width and height (and its checksum), so the file claims a size it does not hold.
inline void patchPngSize(std::vector<uint8_t>& png, uint32_t width, uint32_t height) {
    // Signature (8), then the IHDR chunk: length (4), "IHDR" (4), width, height, 5 more bytes, CRC.
    auto put = [&](size_t at, uint32_t value) {
        for (int i = 0; i < 4; ++i)
            png[at + size_t(i)] = uint8_t(value >> (24 - 8 * i));
    };
    put(16, width);
    put(20, height);
    put(29, uint32_t(crc32(0, png.data() + 12, 17)));
}

}  // namespace fern::test
