/*
 * Compares the shaper's output, code point by code point, with expectations in visual order,
 * leftmost first. A letter is expected in the form its neighbours call for, and Arabic text comes
 * out reversed while numbers and Latin runs keep their direction. The later tests add marks, digit
 * styles, line feeds and UTF-8 to these two steps.
 */
#include "engine/text/ArabicShaper.h"

#include <gtest/gtest.h>

#include <string>

#include "engine/text/Utf8.h"

namespace fern {
namespace {

// The reference: Unicode's Arabic Presentation Forms-B chart, written out by hand for the letters used
// below, so the expectations do not come from the shaper's own tables.
namespace form {
// Final joins only the letter before it, Initial only the one after it, Medial both and Isolated
// neither, with before and after meant in logical order.
constexpr char32_t AlefFinal = 0xFE8E;
constexpr char32_t BehIsolated = 0xFE8F, BehFinal = 0xFE90, BehInitial = 0xFE91, BehMedial = 0xFE92;
constexpr char32_t TehFinal = 0xFE96, TehMedial = 0xFE98;
constexpr char32_t HahInitial = 0xFEA3, HahMedial = 0xFEA4;
constexpr char32_t DalFinal = 0xFEAA;
constexpr char32_t RehFinal = 0xFEAE;
constexpr char32_t SeenInitial = 0xFEB3;
constexpr char32_t AinInitial = 0xFECB;
constexpr char32_t KafInitial = 0xFEDB;
constexpr char32_t MeemIsolated = 0xFEE1, MeemInitial = 0xFEE3, MeemMedial = 0xFEE4;
constexpr char32_t YehMedial = 0xFEF4;
constexpr char32_t LamAlefIsolated = 0xFEFB, LamAlefFinal = 0xFEFC;
}  // namespace form

// Logical letters (U+06xx).
constexpr char32_t Alef = 0x0627, Beh = 0x0628, Teh = 0x062A, Hah = 0x062D, Dal = 0x062F, Reh = 0x0631,
                   Seen = 0x0633, Ain = 0x0639, Kaf = 0x0643, Lam = 0x0644, Meem = 0x0645, Yeh = 0x064A;
// Marks that sit on a letter; they are passed over when a letter's neighbours are looked up.
constexpr char32_t Fatha = 0x064E, Shadda = 0x0651;

using namespace form;

TEST(ArabicShaper, JoinsLettersAndPutsThemInVisualOrder) {
    // Traced for salam: seen joins the lam after it and is initial; lam and alef merge into one
    // final ligature; alef joins nothing after it, so meem is isolated. Four letters give three
    // code points, then reversed.
    const struct {
        const char* name;
        std::u32string logical;
        std::u32string visual;
    } cases[] = {
        // beh initial, yeh medial, teh final; shown right to left.
        {"bayt", {Beh, Yeh, Teh}, {TehFinal, YehMedial, BehInitial}},
        {"muhammad", {Meem, Hah, Meem, Dal}, {DalFinal, MeemMedial, HahMedial, MeemInitial}},
        // Alef and reh do not join to the letter after them: that letter starts a new joined group.
        {"marhaba", {Meem, Reh, Hah, Beh, Alef}, {AlefFinal, BehMedial, HahInitial, RehFinal, MeemInitial}},
        {"beh alone", {Beh}, {BehIsolated}},
        // Lam followed by alef becomes one ligature, isolated or final.
        {"la", {Lam, Alef}, {LamAlefIsolated}},
        {"salam", {Seen, Lam, Alef, Meem}, {MeemIsolated, LamAlefFinal, SeenInitial}},
        {"two words", {Beh, Yeh, Teh, U' ', Beh}, {BehIsolated, U' ', TehFinal, YehMedial, BehInitial}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(ArabicShaper::shape(c.logical), c.visual) << c.name;
}

TEST(ArabicShaper, HarakatAreKeptAfterTheirLetterOrDropped) {
    const std::u32string kataba = {Kaf, Fatha, Teh, Fatha, Beh, Fatha};
    // A plain reversal would put each fatha before its letter. Letter and mark move as a pair
    // instead, so the last pair, beh and fatha, comes first.
    const std::u32string kept = {BehFinal, Fatha, TehMedial, Fatha, KafInitial, Fatha};
    const std::u32string stripped = {BehFinal, TehMedial, KafInitial};
    EXPECT_EQ(ArabicShaper::shape(kataba, {.keepHarakat = true}), kept);
    EXPECT_EQ(ArabicShaper::shape(kataba, {.keepHarakat = false}), stripped);
    // A mark between two letters does not break their joining.
    EXPECT_EQ(ArabicShaper::shape(std::u32string{Beh, Shadda, Beh}, {}),
              (std::u32string{BehFinal, BehInitial}));
}

TEST(ArabicShaper, DigitsKeepTheirOrderAndMayBeEastern) {
    // The word comes first logically, so the number lands to its left, still reading 2024. An
    // eastern digit is 0x0660 plus its value: 2 gives 0x0662.
    const std::u32string aam = {Ain, Alef, Meem, U' ', U'2', U'0', U'2', U'4'};
    EXPECT_EQ(ArabicShaper::shape(aam, {.easternDigits = true}),
              (std::u32string{0x0662, 0x0660, 0x0662, 0x0664, U' ', MeemIsolated, AlefFinal, AinInitial}));
    EXPECT_EQ(ArabicShaper::shape(aam, {.easternDigits = false}),
              (std::u32string{U'2', U'0', U'2', U'4', U' ', MeemIsolated, AlefFinal, AinInitial}));
}

TEST(ArabicShaper, LeftToRightRunsKeepTheirOrder) {
    const std::u32string logical = {Meem, Reh,  Hah,  Beh,  Alef, U' ', U'H', U'e',
                                    U'l', U'l', U'o', U' ', U'1', U'2', U'3'};
    // "Hello 123" is one left-to-right run, inner space included. It moves to the left of the
    // Arabic word as a whole, and the space between the two stays between them.
    const std::u32string visual = {U'H', U'e', U'l',      U'l',      U'o',       U' ',     U'1',       U'2',
                                   U'3', U' ', AlefFinal, BehMedial, HahInitial, RehFinal, MeemInitial};
    EXPECT_EQ(ArabicShaper::shape(logical), visual);
    EXPECT_EQ(ArabicShaper::shape(std::u32string(U"plain text 42")), U"plain text 42");
}

TEST(ArabicShaper, ParagraphsStayInPlace) {
    // Text between line feeds is reordered on its own. The first two feeds stay at 3 and 4; the
    // last goes from 7 to 6 only because lam and alef became one code point.
    const std::u32string logical = {Beh, Yeh, Teh, U'\n', U'\n', Lam, Alef, U'\n'};
    const std::u32string visual = {TehFinal, YehMedial, BehInitial, U'\n', U'\n', LamAlefIsolated, U'\n'};
    EXPECT_EQ(ArabicShaper::shape(logical), visual);
    EXPECT_EQ(ArabicShaper::shape(std::u32string()), U"");
}

TEST(ArabicShaper, Utf8InAndOut) {
    const std::string logical = utf8::encode(std::u32string{Seen, Lam, Alef, Meem});
    EXPECT_EQ(ArabicShaper::shape(logical),
              utf8::encode(std::u32string{MeemIsolated, LamAlefFinal, SeenInitial}));
    // The byte 0xFF cannot occur in UTF-8. It becomes the replacement character U+FFFD, whose
    // bytes are EF BF BD.
    EXPECT_EQ(ArabicShaper::shape(std::string("\xFF")), "\xEF\xBF\xBD");
}

}  // namespace
}  // namespace fern
