/*
 * Checks what the ArabicText component does to the Text widget beside it while the loaded language
 * is Arabic: it shapes letters, puts words in visual order, breaks lines itself and mirrors left
 * alignment. startWith loads a language and then builds canvas, widget and component, so a test
 * sets text on the widget and reads the result back from that same widget. The component works
 * from the widget's change notices, which is why the alignment cases set text after a language
 * switch before they look. How often a text was fixed is counted from the captured log.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "LanguageTestSupport.h"
#include "engine/core/RectTransform.h"
#include "engine/core/SceneObject.h"
#include "engine/text/ArabicShaper.h"
#include "engine/text/Font.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/InputField.h"
#include "engine/ui/Text.h"
#include "host/i18n/ArabicText.h"
#include "host/i18n/TrimText.h"

namespace fern::host::CxLanguage::test {
namespace {

// Keeps empty parts: "a\n" gives "a" and "", and an empty text gives one empty part. A trailing
// separator thus shows as an empty last part, which is how the paragraph test would notice a
// trailing line feed.
std::vector<std::string> splitOn(const std::string& text, char separator) {
    std::vector<std::string> parts;
    size_t from = 0;
    for (size_t at; (at = text.find(separator, from)) != std::string::npos; from = at + 1)
        parts.push_back(text.substr(from, at - from));
    parts.push_back(text.substr(from));
    return parts;
}

std::string joined(const std::vector<std::string>& words) {
    std::string out;
    for (const std::string& w : words)
        out += (out.empty() ? "" : " ") + w;
    return out;
}

class ArabicTextTest : public LanguageTest {
protected:
    // The language is Arabic (or `systemLanguage`'s) once this returns, and a text widget of `width` pixels
    // stands on a canvas with the component beside it.
    void startWith(const std::string& systemLanguage, float width = 1000,
                   TextAnchor anchor = TextAnchor::UpperLeft) {
        start(systemLanguage);
        ASSERT_EQ(load(), true);
        FontLoad loaded = Font::loadFromFile(
            (std::filesystem::path(FERN_SOURCE_DIR) / "demo/Data/Fonts/DejaVuSans.ttf").string());
        ASSERT_TRUE(loaded) << loaded.error;
        // The fixture holds the font, since the widget is handed a raw pointer to it further down.
        font = std::move(loaded.font);
        SceneObject* canvas = SceneObject::create("Canvas", true);
        canvas->addComponent<Canvas>();
        object = SceneObject::create("Label", true);
        object->transform()->setParent(canvas->transform(), false);
        object->rectTransform()->setSizeDelta({width, 400});
        text = object->addComponent<Text>();
        text->setFont(font.get());
        text->setFontSize(20);
        text->setAlignment(anchor);
        // Added last, when the widget already has its font, size and own anchor: the alignment
        // test expects the component to have remembered that anchor as the one to restore.
        arabic = object->addComponent<ArabicText>();
    }
    // Counts log entries that carry the component's fix message; each find yields 0 or 1. A test
    // can so tell a repeated fix from a skipped one even where the resulting text is the same.
    int fixes() const {
        int n = 0;
        for (const LogEntry& e : log.entries())
            n += e.text.find(" FixTextForUI : ") != std::string::npos;
        return n;
    }

    std::unique_ptr<Font> font;
    SceneObject* object = nullptr;
    Text* text = nullptr;
    ArabicText* arabic = nullptr;
};

TEST_F(ArabicTextTest, ShapesWithJoinedFormsAndLigature) {
    startWith("Arabic");
    // Four letters become three glyphs, because lam and alef merge into one. The alef does not
    // join to the letter after it, so the meem stands isolated.
    text->setText("سلام");
    // Visual order, left to right: meem isolated, lam-alef final ligature, seen initial.
    EXPECT_EQ(text->text(), "\uFEE1\uFEFC\uFEB3");
    EXPECT_EQ(arabic->Text, text->text());
    EXPECT_EQ(arabic->OldText, text->text());
    EXPECT_TRUE(log.contains("Label FixTextForUI : \uFEE1\uFEFC\uFEB3"));
}

TEST_F(ArabicTextTest, TwoParagraphsThatWrapKeepTheBreakAndRightToLeftWordOrder) {
    startWith("Arabic", 220);
    const std::vector<std::string> first = {"سلام", "عليكم", "يا", "صديقي", "العزيز", "كيف", "حالك", "اليوم"};
    const std::vector<std::string> second = {"مرحبا", "بكم"};
    // The CR LF pair must come out as a single line feed: a leftover CR would stay attached to the
    // end of a row and spoil the word comparison below.
    text->setText(joined(first) + "\r\n" + joined(second));
    const std::string fixed = text->text();
    ASSERT_EQ(fixed.find('\r'), std::string::npos);
    const std::vector<std::string> lines = splitOn(fixed, '\n');
    // Two or more rows for the first paragraph plus one for the second. This has to be an ASSERT,
    // as the code below takes back() and end() - 1 of the list.
    ASSERT_GE(lines.size(), 3u) << "the first paragraph wraps: " << fixed;
    EXPECT_FALSE(lines.back().empty()) << "no trailing line feed";
    // Were a rebuilt row wider than the widget, the widget would wrap it once more and count more
    // lines than there are line feeds to explain.
    EXPECT_EQ(text->lineCount(), static_cast<int>(lines.size())) << "every rebuilt line fits the widget";

    // Read right to left, line after line, the words come in the paragraphs' reading order; each word is
    // shaped on its own, since letters do not join across a space.
    auto readingOrder = [](const std::vector<std::string>& rows) {
        // Rows hold words in visual order, so each row is reversed but the rows are not: "c b a"
        // followed by "e d" reads a, b, c, d, e.
        std::vector<std::string> words;
        for (const std::string& row : rows) {
            std::vector<std::string> ws = splitOn(row, ' ');
            words.insert(words.end(), ws.rbegin(), ws.rend());
        }
        return words;
    };
    auto shaped = [](const std::vector<std::string>& words) {
        std::vector<std::string> out;
        for (const std::string& w : words)
            out.push_back(ArabicShaper::shape(w));
        return out;
    };
    const std::vector<std::string> firstRows(lines.begin(), lines.end() - 1);
    EXPECT_EQ(readingOrder(firstRows), shaped(first));
    EXPECT_EQ(readingOrder({lines.back()}), shaped(second)) << "the second paragraph starts its own line";
    for (const std::string& row : lines)
        EXPECT_EQ(row, std::string(TrimText(row))) << "lines are trimmed";
}

struct AnchorCase {
    TextAnchor own;
    TextAnchor arabic;
};

// GoogleTest finds this by argument-dependent lookup, so it has to share AnchorCase's namespace.
// Without it a failing case would be printed as raw bytes.
void PrintTo(const AnchorCase& c, std::ostream* os) {
    *os << static_cast<int>(c.own) << " -> " << static_cast<int>(c.arabic);
}

class ArabicAlignmentTest : public ArabicTextTest, public ::testing::WithParamInterface<AnchorCase> {};

TEST_P(ArabicAlignmentTest, MirrorsTheLeftColumnWhileArabic) {
    const AnchorCase& c = GetParam();
    startWith("Arabic", 1000, c.own);
    EXPECT_EQ(text->alignment(), c.arabic);
    EXPECT_EQ(arabic->m_TextAnchor, c.own);
    EXPECT_EQ(arabic->m_CurrentAnchor, c.arabic);
    // Back to English: the next change notice restores the widget's own alignment.
    manager()->setCurLangType("en");
    // The switch completes over several engine steps, so the wait asks for both the language flag
    // and a text from the new table before the widget is touched.
    ASSERT_TRUE(
        stepUntil([&] { return !manager()->isArabic() && manager()->GetText("greeting") == "hello-en"; }));
    text->setText("plain");
    EXPECT_EQ(text->alignment(), c.own);
    EXPECT_EQ(text->text(), "plain") << "not Arabic: the text is left alone";
    // And Arabic again.
    manager()->setCurLangType("arab");
    ASSERT_TRUE(stepUntil([&] { return manager()->isArabic(); }));
    text->setText("نص");
    EXPECT_EQ(text->alignment(), c.arabic);
}

// The three left anchors turn into their right counterparts in the same row; the centre and right
// ones map to themselves, which shows that they are not flipped to the left.
INSTANTIATE_TEST_SUITE_P(Anchors, ArabicAlignmentTest,
                         ::testing::Values(AnchorCase{TextAnchor::UpperLeft, TextAnchor::UpperRight},
                                           AnchorCase{TextAnchor::MiddleLeft, TextAnchor::MiddleRight},
                                           AnchorCase{TextAnchor::LowerLeft, TextAnchor::LowerRight},
                                           AnchorCase{TextAnchor::UpperCenter, TextAnchor::UpperCenter},
                                           AnchorCase{TextAnchor::MiddleCenter, TextAnchor::MiddleCenter},
                                           AnchorCase{TextAnchor::LowerCenter, TextAnchor::LowerCenter},
                                           AnchorCase{TextAnchor::UpperRight, TextAnchor::UpperRight},
                                           AnchorCase{TextAnchor::MiddleRight, TextAnchor::MiddleRight},
                                           AnchorCase{TextAnchor::LowerRight, TextAnchor::LowerRight}));

TEST_F(ArabicTextTest, OnlyRealChangesFixAgain) {
    startWith("Arabic");
    text->setText("سلام عليكم");
    const std::string fixed = text->text();
    const int afterFirst = fixes();
    // One fix for one setText: creating the component on an empty widget logged none, and the
    // shaped text it writes back does not count as a new source.
    EXPECT_EQ(afterFirst, 1);
    text->setVerticesDirty();  // a notice with the same text, size and state
    EXPECT_EQ(fixes(), afterFirst);
    // The size can move the line breaks, so it calls for another fix. At 1000 pixels the two words
    // fit on one line at either size, hence the equal result.
    text->setFontSize(24);
    EXPECT_EQ(fixes(), afterFirst + 1);
    EXPECT_EQ(text->text(), fixed)
        << "a new size fixes the same words again, not the shaped text a second time";
    EXPECT_EQ(arabic->OldFontSize, 24);
}

TEST_F(ArabicTextTest, EmptyTextGivesEmptyWidget) {
    startWith("Arabic");
    text->setText("سلام");
    // The widget holds shaped text at this point, so clearing it is a real change, and the
    // component must not put the earlier words back.
    text->setText("");
    EXPECT_EQ(text->text(), "");
}

TEST_F(ArabicTextTest, DigitsAndDiacriticsFollowTheFlags) {
    startWith("Arabic");
    // The flags are set ahead of setText, since the fix that setText sets off is what reads them.
    // The digits keep their left-to-right order: "12" becomes U+0661 U+0662.
    arabic->UseHinduNumbers = true;
    arabic->ShowTashkeel = false;
    text->setText("12");
    EXPECT_EQ(text->text(), "\u0661\u0662");
    arabic->UseHinduNumbers = false;
    arabic->ShowTashkeel = true;
    text->setText("مَ");  // meem with fatha: kept
    EXPECT_NE(text->text().find("\u064E"), std::string::npos);
    arabic->ShowTashkeel = false;
    text->setText("مُ");
    EXPECT_EQ(text->text().find("\u064F"), std::string::npos);
}

TEST_F(ArabicTextTest, ReferenceInputIsTheSource) {
    startWith("Arabic");
    SceneObject* field = SceneObject::create("Field", true);
    InputField* input = field->addComponent<InputField>();
    input->setText("سلام");
    arabic->RefrenceInput = input;
    // This text serves only as the change notice; the string that gets shaped comes from the input
    // field.
    text->setText("ignored");
    EXPECT_EQ(text->text(), "\uFEE1\uFEFC\uFEB3");
}

TEST_F(ArabicTextTest, OtherLanguagesLeaveTheWidgetAlone) {
    startWith("French", 1000, TextAnchor::UpperLeft);
    text->setText("سلام");
    EXPECT_EQ(text->text(), "سلام");
    EXPECT_EQ(text->alignment(), TextAnchor::UpperLeft);
    EXPECT_EQ(fixes(), 0);
}

}  // namespace
}  // namespace fern::host::CxLanguage::test
