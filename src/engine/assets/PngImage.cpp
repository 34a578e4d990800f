#include "engine/assets/PngImage.h"

#include <png.h>

#include <cstring>

namespace fern {

namespace {

constexpr uint8_t kSignature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'};

// libpng's simplified reader keeps its own error recovery: a failure returns with a message and nothing
// unwinds through this code.
PngImage fail(png_image& image, std::string why) {
    png_image_free(&image);
    PngImage out;
    out.error = std::move(why);
    return out;
}

}  // namespace

bool looksLikePng(std::span<const uint8_t> bytes) {
    return bytes.size() >= sizeof(kSignature) &&
           std::memcmp(bytes.data(), kSignature, sizeof(kSignature)) == 0;
}

PngImage decodePng(std::span<const uint8_t> bytes) {
    png_image image;
    std::memset(&image, 0, sizeof(image));
    image.version = PNG_IMAGE_VERSION;
    if (!looksLikePng(bytes)) return fail(image, "not a PNG picture (no PNG signature)");
    if (!png_image_begin_read_from_memory(&image, bytes.data(), bytes.size()))
        return fail(image, std::string("bad PNG header: ") + image.message);
    if (image.width < 1 || image.height < 1 || image.width > unsigned(kMaxPngSide) ||
        image.height > unsigned(kMaxPngSide))
        return fail(image, "PNG picture of " + std::to_string(image.width) + "x" +
                               std::to_string(image.height) + " pixels refused (sides go up to " +
                               std::to_string(kMaxPngSide) + ")");
    const bool alpha = (image.format & PNG_FORMAT_FLAG_ALPHA) != 0;
    image.format = alpha ? PNG_FORMAT_RGBA : PNG_FORMAT_RGB;
    PngImage out;
    out.width = int(image.width);
    out.height = int(image.height);
    out.channels = alpha ? 4 : 3;
    const size_t stride = size_t(out.width) * size_t(out.channels);
    out.pixels.assign(stride * size_t(out.height), 0);
    // A negative stride makes libpng write the top row last, so the bottom row comes first.
    if (!png_image_finish_read(&image, nullptr, out.pixels.data(), -png_int_32(stride), nullptr))
        return fail(image, std::string("bad PNG data: ") + image.message);
    png_image_free(&image);
    return out;
}

}  // namespace fern
