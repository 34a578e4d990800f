// Decodes arbitrary bytes as a PNG picture. Any crash, leak or sanitizer report is a bug in the decoder; a
// picture it accepts must hold exactly its size in pixels.
#include <cstddef>
#include <cstdint>
#include <span>

#include "engine/assets/PngImage.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fern::PngImage image = fern::decodePng(std::span<const uint8_t>(data, size));
    if (image) {
        if (image.width < 1 || image.height < 1 || image.width > fern::kMaxPngSide ||
            image.height > fern::kMaxPngSide || (image.channels != 3 && image.channels != 4) ||
            image.pixels.size() != size_t(image.width) * size_t(image.height) * size_t(image.channels))
            __builtin_trap();
    } else if (image.error.empty() || !image.pixels.empty()) {
        __builtin_trap();
    }
    return 0;
}
