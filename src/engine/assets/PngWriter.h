#pragma once

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "engine/assets/PngImage.h"

namespace fern {

// Encodes a picture (rows from the bottom one up, as PngImage keeps them; 3 or 4 channels) as PNG bytes.
// Empty, with `error` set, when the picture is not whole.
std::vector<uint8_t> encodePng(const PngImage& image, std::string* error = nullptr);

// Writes the picture to a file, replacing it; false with the reason in `error` when it cannot.
bool writePngFile(const std::filesystem::path& path, const PngImage& image, std::string* error = nullptr);

}  // namespace fern
