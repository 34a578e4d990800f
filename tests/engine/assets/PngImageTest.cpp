#include <gtest/gtest.h>

#include <png.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "engine/assets/PngImage.h"
#include "support/PngEncode.h"

namespace fern::test {
namespace {

// A 2 x 2 picture, top row red then green, bottom row blue then half-transparent white.
const std::vector<uint8_t> kTopFirst = {255, 0, 0, 255, 0, 255, 0, 255, 0, 0, 255, 255, 255, 255, 255, 128};
const std::vector<uint8_t> kBottomFirst = {0,   0, 255, 255, 255, 255, 255, 128,
                                           255, 0, 0,   255, 0,   255, 0,   255};

TEST(PngImageTest, DecodesRowsBottomFirstWithAlpha) {
    std::vector<uint8_t> png = encodePng(2, 2, PNG_FORMAT_RGBA, kTopFirst);
    ASSERT_FALSE(png.empty());
    PngImage image = decodePng(png);
    ASSERT_TRUE(image) << image.error;
    EXPECT_EQ(image.width, 2);
    EXPECT_EQ(image.height, 2);
    EXPECT_EQ(image.channels, 4);
    EXPECT_EQ(image.pixels, kBottomFirst);
}

TEST(PngImageTest, OpaqueAndGreyPicturesDecodeToRgb) {
    struct Case {
        const char* what;
        uint32_t format;
        std::vector<uint8_t> topFirst;  // 3 x 1
        std::vector<uint8_t> rgb;
    };
    const Case cases[] = {
        {"rgb", PNG_FORMAT_RGB, {1, 2, 3, 4, 5, 6, 7, 8, 9}, {1, 2, 3, 4, 5, 6, 7, 8, 9}},
        {"grey", PNG_FORMAT_GRAY, {0, 128, 255}, {0, 0, 0, 128, 128, 128, 255, 255, 255}},
    };
    for (const Case& c : cases) {
        PngImage image = decodePng(encodePng(3, 1, c.format, c.topFirst));
        ASSERT_TRUE(image) << c.what << ": " << image.error;
        EXPECT_EQ(image.width, 3) << c.what;
        EXPECT_EQ(image.height, 1) << c.what;
        EXPECT_EQ(image.channels, 3) << c.what;
        EXPECT_EQ(image.pixels, c.rgb) << c.what;
    }
}

TEST(PngImageTest, DamagedBytesAreRefusedWithAReason) {
    const std::vector<uint8_t> good = encodePng(2, 2, PNG_FORMAT_RGBA, kTopFirst);
    ASSERT_TRUE(decodePng(good));
    std::vector<uint8_t> corrupt = good;
    corrupt[corrupt.size() - 20] ^= 0x5a;  // inside the pixel data: its checksum no longer matches
    std::vector<uint8_t> huge = good;
    patchPngSize(huge, 100000, 2);
    std::vector<uint8_t> zeroWide = good;
    patchPngSize(zeroWide, 0, 2);
    struct Case {
        const char* what;
        std::vector<uint8_t> bytes;
        const char* reason;
    };
    const Case cases[] = {
        {"empty", {}, "not a PNG"},
        {"text", {'h', 'e', 'l', 'l', 'o', ' ', 'p', 'n', 'g', '!'}, "not a PNG"},
        {"signature only", std::vector<uint8_t>(good.begin(), good.begin() + 8), "bad PNG header"},
        {"truncated", std::vector<uint8_t>(good.begin(), good.begin() + long(good.size() / 2)), "bad PNG"},
        {"cut in the last data chunk", std::vector<uint8_t>(good.begin(), good.end() - 16), "bad PNG"},
        {"corrupt", corrupt, "bad PNG"},
        {"too wide", huge, "refused"},
        {"zero wide", zeroWide, "bad PNG header"},
    };
    for (const Case& c : cases) {
        PngImage image = decodePng(c.bytes);
        EXPECT_FALSE(image) << c.what;
        EXPECT_TRUE(image.pixels.empty()) << c.what;
        EXPECT_FALSE(image.error.empty()) << c.what;
        EXPECT_NE(image.error.find(c.reason), std::string::npos) << c.what << ": " << image.error;
    }
}

// The fuzz target's seeds cover the decoder's paths: each decodes, except the one cut short on purpose.
TEST(PngImageTest, FuzzSeedsDecodeAsNamed) {
    const std::filesystem::path dir = std::filesystem::path(FERN_SOURCE_DIR) / "fuzz/corpus/png";
    int seen = 0;
    for (const auto& entry : std::filesystem::directory_iterator(dir)) {
        std::ifstream in(entry.path(), std::ios::binary);
        std::vector<uint8_t> bytes{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
        const bool damaged = entry.path().stem() == "truncated";
        PngImage image = decodePng(bytes);
        EXPECT_EQ(bool(image), !damaged) << entry.path() << ": " << image.error;
        ++seen;
    }
    EXPECT_GE(seen, 4);
}

}  // namespace
}  // namespace fern::test
