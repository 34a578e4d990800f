#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "engine/assets/PngImage.h"
#include "engine/assets/PngWriter.h"

namespace fern::test {

// How far a drawn picture may stray from its golden: a pixel differs when any channel is more than
// `channel` apart, and at most `share` of the pixels may differ. Software rasterisers of other versions
// round edges and blends a little differently, so goldens allow a few soft edges.
struct GoldenTolerance {
    int channel = 8;
    double share = 0.005;
};

inline PngImage readPngFile(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    PngImage image = decodePng(bytes);
    if (image && image.channels == 3) {
        std::vector<uint8_t> rgba;
        rgba.reserve(image.pixels.size() / 3 * 4);
        for (size_t i = 0; i < image.pixels.size(); i += 3) {
            rgba.insert(rgba.end(), image.pixels.begin() + static_cast<long>(i),
                        image.pixels.begin() + static_cast<long>(i) + 3);
            rgba.push_back(255);
        }
        image.pixels = std::move(rgba);
        image.channels = 4;
    }
    return image;
}

// Compares an RGBA picture with tests/<folder>/goldens/<name>.png. On a mismatch it writes <name>.actual.png
// and <name>.diff.png (differing pixels red over a dimmed copy of the golden) into the test output folder
// ($FERN_TEST_TMP/goldens) and fails. FERN_UPDATE_GOLDENS=1 writes the golden instead of comparing.
inline void expectMatchesGolden(const PngImage& actual, const std::filesystem::path& goldenFolder,
                                const std::string& name, GoldenTolerance tolerance = {}) {
    ASSERT_EQ(actual.channels, 4);
    const std::filesystem::path golden = goldenFolder / (name + ".png");
    if (const char* update = std::getenv("FERN_UPDATE_GOLDENS"); update && std::string(update) == "1") {
        std::filesystem::create_directories(goldenFolder);
        std::string error;
        ASSERT_TRUE(writePngFile(golden, actual, &error)) << error;
        return;
    }
    const char* root = std::getenv("FERN_TEST_TMP");
    const std::filesystem::path out =
        std::filesystem::path(root ? root : std::filesystem::temp_directory_path().string()) / "goldens";
    std::filesystem::create_directories(out);
    auto writeActual = [&] {
        writePngFile(out / (name + ".actual.png"), actual);
        return (out / (name + ".actual.png")).string();
    };
    PngImage expected = readPngFile(golden);
    if (!expected) {
        ADD_FAILURE() << "no golden " << golden << " (" << expected.error << "); drawn: " << writeActual()
                      << " (FERN_UPDATE_GOLDENS=1 writes it)";
        return;
    }
    if (expected.width != actual.width || expected.height != actual.height) {
        ADD_FAILURE() << name << ": drawn " << actual.width << "x" << actual.height << ", golden " << expected.width
                      << "x" << expected.height << "; drawn: " << writeActual();
        return;
    }
    PngImage diff = expected;
    size_t differing = 0;
    int worst = 0;
    for (size_t i = 0; i < actual.pixels.size(); i += 4) {
        int far = 0;
        for (size_t k = 0; k < 4; ++k)
            far = std::max(far, std::abs(int(actual.pixels[i + k]) - int(expected.pixels[i + k])));
        worst = std::max(worst, far);
        const bool differs = far > tolerance.channel;
        differing += differs;
        for (size_t k = 0; k < 3; ++k) diff.pixels[i + k] = static_cast<uint8_t>(expected.pixels[i + k] / 4);
        if (differs) diff.pixels[i] = 255;
        diff.pixels[i + 3] = 255;
    }
    const double share = double(differing) / double(actual.pixels.size() / 4);
    if (share > tolerance.share) {
        writePngFile(out / (name + ".diff.png"), diff);
        ADD_FAILURE() << name << ": " << differing << " pixels (" << share * 100 << "%) differ by more than "
                      << tolerance.channel << " (worst " << worst << "); allowed " << tolerance.share * 100
                      << "%. Drawn: " << writeActual() << ", difference: " << (out / (name + ".diff.png")).string();
    }
}

}  // namespace fern::test
