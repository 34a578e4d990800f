/*
 * Loads the DejaVu fonts from disk and checks metrics, glyph lookup, kerning, size limits and
 * loading errors. Exact pixel values are not expected: the tests compare one size with another,
 * look at signs, or set the proportional font against the monospace one. A load is checked for
 * success before its font is used, and a failed one must carry an error text.
 */
#include "engine/text/Font.h"

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <vector>

#include "engine/text/TextFonts.h"

namespace fern {
namespace {

// A file that cannot be opened gives an empty vector and no error, so the caller has to notice.
std::vector<uint8_t> fileBytes(const char* path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

TEST(Font, MetricsScaleWithPixelSize) {
    auto font = test::loadFont(test::kSansPath);
    ASSERT_TRUE(font);
    EXPECT_EQ(font->familyName(), "DejaVu Sans");
    const FontMetrics small = font->metrics(16);
    const FontMetrics big = font->metrics(32);
    EXPECT_GT(small.ascender, 0);
    EXPECT_LT(small.descender, 0);
    // The descender is negative, as it lies below the baseline, so subtracting it adds its depth.
    EXPECT_GE(small.lineHeight, small.ascender - small.descender);
    EXPECT_NEAR(big.lineHeight, 2 * small.lineHeight, 2.0f);
    EXPECT_NEAR(font->glyph(U'W', 32).advance, 2 * font->glyph(U'W', 16).advance, 2.0f);
    // Asking again for the first size after another one gives the same answer, not the last size's.
    EXPECT_EQ(font->glyph(U'W', 16).advance, font->glyph(U'W', 16).advance);
    EXPECT_EQ(font->metrics(16).lineHeight, small.lineHeight);
}

TEST(Font, KnowsWhichGlyphsItHas) {
    auto font = test::loadFont(test::kSansPath);
    ASSERT_TRUE(font);
    EXPECT_TRUE(font->hasGlyph(U'a'));
    EXPECT_TRUE(font->hasGlyph(0x0628));  // Arabic beh
    // The initial form of beh, one of the code points the Arabic shaper puts out.
    EXPECT_TRUE(font->glyph(0xFE91, 20).present);
    EXPECT_FALSE(font->hasGlyph(0x4E2D));  // no CJK in DejaVu Sans
    const GlyphMetrics& missing = font->glyph(0x4E2D, 20);
    EXPECT_FALSE(missing.present);
    EXPECT_GT(missing.advance, 0);  // the missing-glyph box still takes room
    EXPECT_GT(font->glyph(U'a', 20).width, 0);
    EXPECT_EQ(font->glyph(U' ', 20).width, 0);
}

TEST(Font, KerningWhereTheFontHasIt) {
    auto sans = test::loadFont(test::kSansPath);
    auto mono = test::loadFont(test::kMonoPath);
    ASSERT_TRUE(sans && mono);
    ASSERT_TRUE(sans->hasKerning());
    // Negative kerning pulls the two letters closer together.
    EXPECT_LT(sans->kerning(U'A', U'V', 40), 0);
    EXPECT_LT(sans->kerning(U'T', U'o', 40), 0);
    EXPECT_EQ(sans->kerning(U'o', U'o', 40), 0);
    EXPECT_FALSE(mono->hasKerning());
    EXPECT_EQ(mono->kerning(U'A', U'V', 40), 0);
}

TEST(Font, PixelSizesAreClamped) {
    auto font = test::loadFont(test::kMonoPath);
    ASSERT_TRUE(font);
    // Sizes below 1 count as 1, and at the other end 1 << 30 counts as kMaxPixelSize.
    EXPECT_EQ(font->metrics(0).lineHeight, font->metrics(1).lineHeight);
    EXPECT_EQ(font->metrics(-5).lineHeight, font->metrics(1).lineHeight);
    EXPECT_EQ(font->glyph(U'a', 1 << 30).advance, font->glyph(U'a', Font::kMaxPixelSize).advance);
}

TEST(Font, MalformedBytesAreACleanError) {
    const std::vector<uint8_t> real = fileBytes(test::kSansPath);
    // Makes sure that the file was read and that the cuts at 10 and 2000 bytes below lie inside
    // it.
    ASSERT_GT(real.size(), 4096u);
    std::vector<uint8_t> damagedTables = real;
    // Keep the header and table count but point every table record past the end of the file.
    for (size_t i = 12 + 8; i + 4 <= 12 + 16 * 20 && i + 4 < damagedTables.size(); i += 16) {
        // The font header takes 12 bytes and a table record 16: tag, checksum, offset and length,
        // 4 bytes each. The first offset is thus at 12 + 8 = 20, the next at 36, and so on for up
        // to twenty records. These two high bytes make the big-endian offset at least 0x7FFF0000,
        // about 2 GB.
        damagedTables[i] = 0x7F;
        damagedTables[i + 1] = 0xFF;
    }
    const struct {
        const char* name;
        std::vector<uint8_t> bytes;
    } cases[] = {
        {"empty", {}},
        {"text", {'h', 'e', 'l', 'l', 'o', ' ', 'f', 'o', 'n', 't'}},
        {"truncated header", std::vector<uint8_t>(real.begin(), real.begin() + 10)},
        {"truncated tables", std::vector<uint8_t>(real.begin(), real.begin() + 2000)},
        {"table offsets past the end", damagedTables},
        {"OpenType tag, nothing else", {'O', 'T', 'T', 'O', 0, 0, 0, 0, 0, 0, 0, 0}},
    };
    for (const auto& c : cases) {
        FontLoad load = Font::loadFromMemory(std::span<const uint8_t>(c.bytes), c.name);
        EXPECT_FALSE(load) << c.name;
        EXPECT_FALSE(load.error.empty()) << c.name;
    }
}

TEST(Font, MissingFileIsACleanError) {
    FontLoad load = Font::loadFromFile("/nonexistent/folder/none.ttf");
    EXPECT_FALSE(load);
    EXPECT_NE(load.error.find("none.ttf"), std::string::npos);
}

TEST(Font, LoadsFromBytes) {
    // The bytes are a temporary, gone after this statement, so the glyph read below needs a font
    // that does not depend on them.
    FontLoad load = Font::loadFromMemory(fileBytes(test::kMonoPath), "mono");
    ASSERT_TRUE(load) << load.error;
    EXPECT_EQ(load.font->name(), "mono");
    EXPECT_TRUE(load.font->isA<Object>());
    EXPECT_GT(load.font->glyph(U'x', 12).advance, 0);
}

}  // namespace
}  // namespace fern
