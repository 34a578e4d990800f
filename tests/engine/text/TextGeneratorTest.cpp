/*
 * Checks TextGenerator's line breaking, alignment, kerning and change notices. Text, font and
 * extents go in through setters, and reading the lines, characters or preferred sizes gives the
 * layout for the values set last. With the monospace font, widths are multiples of one advance, so
 * breaks can be counted by hand. x starts at the left edge and grows to the right; y is zero at
 * the top edge and falls for lower lines.
 */
#include "engine/text/TextGenerator.h"

#include <gtest/gtest.h>

#include <vector>

#include "engine/text/TextFonts.h"

namespace fern {
namespace {

// Used for the font queries and the generator alike; with two different sizes the computed widths
// would not match the layout.
constexpr int kSize = 20;

// A monospace font makes every expected break countable by hand: a line of width k * advance holds k
// characters.
class MonoLayout : public ::testing::Test {
protected:
    void SetUp() override {
        font = test::loadFont(test::kMonoPath);
        ASSERT_TRUE(font);
        advance = font->glyph(U'a', kSize).advance;
        lineHeight = font->metrics(kSize).lineHeight;
        ASSERT_GT(advance, 0);
        gen.setFont(font.get());
        gen.setFontSize(kSize);
    }
    std::vector<int> starts() {
        std::vector<int> out;
        for (const TextLine& line : gen.lines())
            out.push_back(line.startCharIndex);
        return out;
    }

    // Declared before gen, which is given a plain pointer to it, and so destroyed after gen.
    std::unique_ptr<Font> font;
    TextGenerator gen;
    float advance = 0;
    float lineHeight = 0;
};

constexpr const char* kParagraph = "the quick brown fox jumps over the lazy dog";

TEST_F(MonoLayout, WrapsAParagraphAtSeveralWidths) {
    const struct {
        int columns;
        std::vector<int> starts;
        std::vector<int> widths;  // in characters
    } cases[] = {
        {10, {0, 10, 20, 31, 40}, {9, 9, 10, 8, 3}},
        {15, {0, 16, 31}, {15, 14, 12}},
        {25, {0, 26}, {25, 17}},
        {43, {0}, {43}},
        {200, {0}, {43}},
    };
    gen.setText(kParagraph);
    for (const auto& c : cases) {
        gen.setExtents(c.columns * advance, 500);
        EXPECT_EQ(starts(), c.starts) << c.columns << " columns";
        std::vector<int> widths;
        // The added half makes the cast round to the nearest count, where it would otherwise cut
        // 8.99 to 8.
        for (const TextLine& line : gen.lines())
            widths.push_back(static_cast<int>(line.width / advance + 0.5f));
        EXPECT_EQ(widths, c.widths) << c.columns << " columns";
        // The preferred width is that of the unwrapped text, whatever the extents.
        EXPECT_EQ(gen.preferredWidth(), 43 * advance);
    }
}

TEST_F(MonoLayout, WrappingOffKeepsOneLinePerParagraph) {
    gen.setText(kParagraph);
    gen.setExtents(10 * advance, 500);
    gen.setWrap(false);
    EXPECT_EQ(starts(), std::vector<int>{0});
    EXPECT_EQ(gen.lines()[0].width, 43 * advance);
}

TEST_F(MonoLayout, ExplicitLineFeedsStartNewLines) {
    // An empty line starts at its own line feed: in the first text the feeds are at 2, 5 and 6, so
    // lines start at 0, 3, 6 and 7. A feed at the end opens one more empty line, whose start
    // equals the character count, and empty text still has one line.
    const struct {
        const char* text;
        std::vector<int> starts;
    } cases[] = {
        {"ab\ncd\n\nef", {0, 3, 6, 7}},        {"ab\n", {0, 3}}, {"\n", {0, 1}}, {"", {0}},
        {"the quick brown\nfox", {0, 10, 16}},  // wrapped at 10 columns, then the line feed
    };
    gen.setExtents(10 * advance, 500);
    for (const auto& c : cases) {
        gen.setText(c.text);
        EXPECT_EQ(starts(), c.starts) << c.text;
    }
    gen.setText("ab\n\nef");
    EXPECT_EQ(gen.lines()[1].width, 0);
    // Index 4 is the e, since the feeds at 2 and 3 count as characters.
    EXPECT_EQ(gen.characters()[4].line, 2);
    EXPECT_EQ(gen.characters()[4].x, 0);
    EXPECT_EQ(gen.preferredHeight(), 3 * lineHeight);
}

TEST_F(MonoLayout, AWordWiderThanTheLineIsBrokenBetweenCharacters) {
    gen.setText("a supercalifragilistic b");
    gen.setExtents(8 * advance, 500);
    EXPECT_EQ(starts(), (std::vector<int>{0, 2, 10, 18}));
    // Narrower than one character: every line still takes one, so layout always ends.
    gen.setText("abc");
    gen.setExtents(advance / 2, 500);
    EXPECT_EQ(starts(), (std::vector<int>{0, 1, 2}));
}

TEST_F(MonoLayout, LineStartsCountCodePointsNotBytes) {
    gen.setText("\xC3\xA9t\xC3\xA9 caf\xC3\xA9 na\xC3\xAFve");  // "été café naïve"
    gen.setExtents(5 * advance, 500);
    // Counted in bytes, the second and third words would start at 6 and 12 and the total would be
    // 18.
    EXPECT_EQ(starts(), (std::vector<int>{0, 4, 9}));
    EXPECT_EQ(gen.characterCount(), 14);
}

TEST_F(MonoLayout, CharacterPositionsFollowTheLines) {
    gen.setText(kParagraph);
    gen.setExtents(10 * advance, 500);
    gen.setLineSpacing(1.5f);
    const auto& chars = gen.characters();
    ASSERT_EQ(chars.size(), 43u);
    EXPECT_EQ(chars[4].x, 4 * advance);  // 'q'
    EXPECT_EQ(chars[4].y, 0);
    EXPECT_EQ(chars[10].x, 0);  // 'b' opens line 1
    EXPECT_EQ(chars[10].line, 1);
    EXPECT_FLOAT_EQ(chars[10].y, -1.5f * lineHeight);
    EXPECT_FLOAT_EQ(gen.lines()[4].topY, -6 * lineHeight);
    EXPECT_FLOAT_EQ(gen.lines()[0].baselineY, -font->metrics(kSize).ascender);
    EXPECT_FLOAT_EQ(gen.preferredHeight(), lineHeight + 4 * 1.5f * lineHeight);
    for (const TextLine& line : gen.lines())
        EXPECT_EQ(line.height, lineHeight);
}

TEST_F(MonoLayout, AlignmentOffsetsLinesInTheRectangle) {
    const float width = 10 * advance;
    const float height = 100;
    // The room left over: centred lines are moved by half of it, right and lower ones by the
    // whole. Down is negative, hence the minus before spareY in the table.
    const float spareX = width - 2 * advance;
    const float spareY = height - lineHeight;
    const struct {
        TextAnchor anchor;
        float x;
        float top;
    } cases[] = {
        {TextAnchor::UpperLeft, 0, 0},
        {TextAnchor::UpperCenter, spareX / 2, 0},
        {TextAnchor::UpperRight, spareX, 0},
        {TextAnchor::MiddleLeft, 0, -spareY / 2},
        {TextAnchor::MiddleCenter, spareX / 2, -spareY / 2},
        {TextAnchor::MiddleRight, spareX, -spareY / 2},
        {TextAnchor::LowerLeft, 0, -spareY},
        {TextAnchor::LowerCenter, spareX / 2, -spareY},
        {TextAnchor::LowerRight, spareX, -spareY},
    };
    gen.setText("ab  ");  // trailing spaces do not count towards the line's width
    gen.setExtents(width, height);
    for (const auto& c : cases) {
        gen.setAlignment(c.anchor);
        EXPECT_FLOAT_EQ(gen.characters()[0].x, c.x) << static_cast<int>(c.anchor);
        EXPECT_FLOAT_EQ(gen.characters()[1].x, c.x + advance) << static_cast<int>(c.anchor);
        EXPECT_FLOAT_EQ(gen.lines()[0].topY, c.top) << static_cast<int>(c.anchor);
    }
}

TEST_F(MonoLayout, EachLineIsAlignedOnItsOwn) {
    gen.setText("abcd ab");
    gen.setExtents(5 * advance, 100);
    gen.setAlignment(TextAnchor::UpperRight);
    ASSERT_EQ(starts(), (std::vector<int>{0, 5}));
    // Of the 5 columns abcd leaves 1 free and ab leaves 3, and each line is moved by its own
    // remainder.
    EXPECT_EQ(gen.characters()[0].x, 1 * advance);
    EXPECT_EQ(gen.characters()[5].x, 3 * advance);
}

TEST(TextLayout, KerningMovesNeighbours) {
    auto sans = test::loadFont(test::kSansPath);
    ASSERT_TRUE(sans);
    TextGenerator gen;
    gen.setFont(sans.get());
    gen.setFontSize(40);
    gen.setWrap(false);
    gen.setText("AV");
    const float kern = sans->kerning(U'A', U'V', 40);
    // Without real kerning for this pair the checks below would pass and prove nothing.
    ASSERT_LT(kern, 0);
    const float a = sans->glyph(U'A', 40).advance;
    EXPECT_EQ(gen.characters()[1].x, a + kern);
    EXPECT_EQ(gen.lines()[0].width, a + kern + sans->glyph(U'V', 40).advance);

    // Without kerning in the font, the pen moves by the advances alone.
    auto mono = test::loadFont(test::kMonoPath);
    ASSERT_TRUE(mono);
    gen.setFont(mono.get());
    // The generator still has the text AV; changing the font alone must give a new layout.
    EXPECT_EQ(gen.characters()[1].x, mono->glyph(U'A', 40).advance);
}

TEST(TextLayout, NoFontNoLines) {
    TextGenerator gen;
    gen.setWrap(false);
    gen.setText("abc");
    EXPECT_TRUE(gen.lines().empty());
    EXPECT_EQ(gen.preferredWidth(), 0);

    auto font = test::loadFont(test::kMonoPath);
    ASSERT_TRUE(font);
    // The text set while there was no font has been kept and is laid out now.
    gen.setFont(font.get());
    EXPECT_EQ(gen.lines().size(), 1u);
    // No setter is called after this: the generator itself has to notice that its font is gone.
    releaseObject(*font);  // a destroyed font reads as none
    EXPECT_EQ(gen.font(), nullptr);
    EXPECT_TRUE(gen.lines().empty());
}

TEST(TextLayout, MalformedUtf8StillLaysOut) {
    auto font = test::loadFont(test::kMonoPath);
    ASSERT_TRUE(font);
    TextGenerator gen;
    gen.setFont(font.get());
    gen.setWrap(false);
    gen.setText("a\xFF\xC3 b\xE2\x82");
    // The letters a and b and the space make 3; 0xFF, the lone 0xC3 and the cut-off pair 0xE2 0x82
    // count as one character each, which makes 6.
    EXPECT_EQ(gen.characterCount(), 6);
    EXPECT_EQ(gen.lines().size(), 1u);
}

TEST(TextLayout, EveryInputChangeRaisesTheNotice) {
    auto font = test::loadFont(test::kMonoPath);
    ASSERT_TRUE(font);
    TextGenerator gen;
    int notices = 0;
    gen.changed().subscribe([&] { ++notices; });
    // Each of the seven setters has to bring a value other than the generator's starting one, or
    // it would raise no notice and the count would fall short.
    gen.setText("hello");
    gen.setFont(font.get());
    gen.setFontSize(30);
    gen.setLineSpacing(2);
    gen.setWrap(false);
    gen.setAlignment(TextAnchor::LowerRight);
    gen.setExtents(100, 50);
    EXPECT_EQ(notices, 7);
    EXPECT_EQ(gen.changed().version(), 7u);
    // The same values again are no change.
    gen.setText("hello");
    gen.setFont(font.get());
    gen.setFontSize(30);
    gen.setLineSpacing(2);
    gen.setWrap(false);
    gen.setAlignment(TextAnchor::LowerRight);
    gen.setExtents(100, 50);
    EXPECT_EQ(notices, 7);
    // Reading the layout is not a change either, and a changed input shows in the next read.
    const float before = gen.preferredWidth();
    EXPECT_EQ(notices, 7);
    gen.setText("hello hello");
    EXPECT_GT(gen.preferredWidth(), before);
}

}  // namespace
}  // namespace fern
