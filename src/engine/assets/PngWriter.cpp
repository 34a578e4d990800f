/*
 * Encodes a bottom-up picture to PNG in memory through libpng's simplified API, then optionally
 * writes the result to disk. An empty vector is the failure signal between the two functions.
 */
#include "engine/assets/PngWriter.h"

#include <png.h>

#include <cstring>
#include <fstream>

namespace fern {

std::vector<uint8_t> encodePng(const PngImage& picture, std::string* error) {
    auto failWith = [error](std::string why) {
        if (error) *error = std::move(why);
        return std::vector<uint8_t>();
    };
    // libpng gets only a raw pixel pointer, so the buffer must match the dimensions exactly: a 2x2
    // RGB picture needs 12 bytes.
    if (picture.width < 1 || picture.height < 1 || (picture.channels != 3 && picture.channels != 4) ||
        picture.pixels.size() != static_cast<size_t>(picture.width) * picture.height * picture.channels)
        return failWith("the picture is not whole");
    png_image image;
    std::memset(&image, 0, sizeof(image));
    image.version = PNG_IMAGE_VERSION;
    image.width = static_cast<png_uint_32>(picture.width);
    image.height = static_cast<png_uint_32>(picture.height);
    image.format = picture.channels == 4 ? PNG_FORMAT_RGBA : PNG_FORMAT_RGB;
    // A negative row stride writes the bottom-up rows top row first, as PNG files keep them.
    const png_int_32 stride = -static_cast<png_int_32>(picture.width * picture.channels);
    // The first call has no buffer and only reports the size needed; the second one encodes into
    // it.
    png_alloc_size_t size = 0;
    if (!png_image_write_to_memory(&image, nullptr, &size, 0, picture.pixels.data(), stride, nullptr))
        return failWith(std::string("PNG encoder: ") + image.message);
    std::vector<uint8_t> bytes(size);
    if (!png_image_write_to_memory(&image, bytes.data(), &size, 0, picture.pixels.data(), stride, nullptr))
        return failWith(std::string("PNG encoder: ") + image.message);
    bytes.resize(size);
    return bytes;
}

bool writePngFile(const std::filesystem::path& path, const PngImage& image, std::string* error) {
    std::vector<uint8_t> bytes = encodePng(image, error);
    // encodePng has already filled in the error, and an existing file at the path is still
    // untouched.
    if (bytes.empty()) return false;
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    // Closing flushes the buffered bytes, so the test below also catches a late write failure, as
    // well as a failed open.
    out.close();
    if (!out) {
        if (error) *error = "cannot write " + path.string();
        return false;
    }
    return true;
}

}  // namespace fern
