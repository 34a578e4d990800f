/*
 * Follows a language change from the manager to the components that show it: texts, images and
 * fonts. Components register with the manager when created and are told in that order each time a
 * language is loaded; destroying one or taking it off ends that. setCurLangType finishes over
 * later engine steps, so the tests step until the effect shows, while SetLanguage notifies before
 * it returns. The last tests cover the padded list of language codes and the file names, which
 * need no engine.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "LanguageTestSupport.h"
#include "engine/core/SceneObject.h"
#include "engine/render/Texture.h"
#include "engine/text/Font.h"
#include "engine/ui/Image.h"
#include "engine/ui/Sprite.h"
#include "engine/ui/Text.h"
#include "host/i18n/CxLanguageFonts.h"
#include "host/i18n/CxLanguageImage.h"
#include "host/i18n/CxLanguageText.h"
#include "host/i18n/CxLanguageTextFont.h"
#include "host/i18n/CxLanguageTypeList.h"

namespace fern::host::CxLanguage::test {

// Says when it hears of a language change, into a list shared by all probes of a test.
class OrderProbe : public CxLanguageComponent {
public:
    FERN_OBJECT(OrderProbe, CxLanguageComponent)
    void OnLanguageLoaded() override {
        // The null check matters because the list is attached after addComponent returns, so a
        // notice during creation finds none. The base handler still runs afterwards.
        if (heard) heard->push_back(sceneObject()->name());
        CxLanguageComponent::OnLanguageLoaded();
    }
    std::vector<std::string>* heard = nullptr;
};

namespace {

class LanguageComponentTest : public LanguageTest {
protected:
    // The widget goes on before CxLanguageText, which shows its text through the Text on the same
    // object. The initial text differs from the loaded ones, so a lookup that did nothing would be
    // noticed.
    SceneObject* textObject(const char* name, const std::string& key, const std::string& initial = "before") {
        SceneObject* object = SceneObject::create(name, true);
        object->addComponent<Text>()->setText(initial);
        auto* component = object->addComponent<CxLanguageText>();
        component->SetTextKey(key);
        return object;
    }
    std::string textOf(SceneObject* object) { return object->getComponent<Text>()->text(); }
};

TEST_F(LanguageComponentTest, TextsFollowEveryLoadedLanguage) {
    start("French");
    EXPECT_EQ(load(), true);
    SceneObject* label = textObject("Label", "greeting");
    EXPECT_EQ(textOf(label), "hello-fr") << "setting the key shows its text at once";
    manager()->setCurLangType("arab");
    ASSERT_TRUE(stepUntil([&] { return textOf(label) == "hello-arab"; }));
    // Writing the widget's text directly is no look-up; the next load puts the key's text back.
    auto* component = label->getComponent<CxLanguageText>();
    // Changes what is shown but not the key, so this text lasts only until the next load.
    component->SetText("typed");
    EXPECT_EQ(component->GetText(), "typed");
    EXPECT_EQ(component->TextKey(), "greeting");
    manager()->setCurLangType("en");
    ASSERT_TRUE(stepUntil([&] { return textOf(label) == "hello-en"; }));
}

TEST_F(LanguageComponentTest, EmptyKeyBlanksAtCreationOnly) {
    start("French");
    EXPECT_EQ(load(), true);
    SceneObject* object = SceneObject::create("Blank", true);
    object->addComponent<Text>()->setText("placeholder");
    object->addComponent<CxLanguageText>();
    EXPECT_EQ(textOf(object), "") << "creation looks the empty key up";
    object->getComponent<Text>()->setText("kept");
    manager()->setCurLangType("arab");
    // Waits on the manager, as the label itself is expected not to change. After creation an empty
    // key is no longer looked up, so text set by other code survives a language change.
    ASSERT_TRUE(stepUntil([&] { return manager()->GetText("greeting") == "hello-arab"; }));
    EXPECT_EQ(textOf(object), "kept");
}

TEST_F(LanguageComponentTest, ComponentsAreToldInRegistrationOrderAndLeaveWhenDestroyed) {
    start("French");
    std::vector<std::string> heard;
    // Holds on to the objects so that they can be destroyed and unregistered by index further
    // down.
    std::vector<Ref<SceneObject>> objects;
    for (const char* name : {"first", "second", "third"}) {
        SceneObject* object = SceneObject::create(name);
        object->addComponent<OrderProbe>()->heard = &heard;
        objects.emplace_back(object);
    }
    EXPECT_EQ(manager()->componentCount(), 3u) << "the first component made the manager";
    EXPECT_EQ(load(), true);
    EXPECT_EQ(heard, (std::vector<std::string>{"first", "second", "third"}));
    // The object goes away during the step, and its component leaves the manager's list with it.
    engine->world().destroy(objects[1].get());
    step();
    EXPECT_EQ(manager()->componentCount(), 2u);
    heard.clear();
    manager()->setCurLangType("arab");
    ASSERT_TRUE(stepUntil([&] { return !heard.empty(); }));
    EXPECT_EQ(heard, (std::vector<std::string>{"first", "third"}));
    // Taken off by hand, a component hears nothing more.
    manager()->UnRegistComponent(objects[0]->getComponent<OrderProbe>());
    heard.clear();
    // Passing in the current table again sends out the notice without a change of language, so no
    // stepping is needed here.
    manager()->SetLanguage(manager()->languageDatas());
    EXPECT_EQ(heard, (std::vector<std::string>{"third"}));
}

TEST_F(LanguageComponentTest, ImagesShowTheLanguagesSprite) {
    start("French");
    // Two sprites on the left and right halves of one texture; the test compares pointers, so the
    // pixels do not matter.
    Texture2D texture(4, 2);
    Sprite french(&texture, Rect(0, 0, 2, 2));
    Sprite arabic(&texture, Rect(2, 0, 2, 2));
    EXPECT_EQ(load(), true);
    SceneObject* object = SceneObject::create("Flag", true);
    Image* image = object->addComponent<Image>();
    // Added without nodes, filled afterwards, as a template would before creation.
    auto* flag = object->addComponent<CxLanguageImage>();
    EXPECT_EQ(image->sprite(), nullptr);
    // "arab" is listed twice with different sprites to show that the search stops at the first
    // match.
    flag->m_sprites = {
        {"fr", Ref<Sprite>(&french)}, {"arab", Ref<Sprite>(&arabic)}, {"arab", Ref<Sprite>(&french)}};
    flag->SetLang("fr");
    EXPECT_EQ(image->sprite(), &french);
    manager()->setCurLangType("arab");
    ASSERT_TRUE(stepUntil([&] { return image->sprite() == &arabic; })) << "the first node of the language";
    flag->SetLang("en");
    EXPECT_EQ(image->sprite(), &arabic) << "no node: the image stays";
}

TEST_F(LanguageComponentTest, FontSwitcherKeepsTheWidgetsFont) {
    // A font table that has a font for French: the switcher still leaves the widget's own font alone.
    std::filesystem::create_directories(dir / "Data/Fonts");
    std::filesystem::copy_file(std::filesystem::path(FERN_SOURCE_DIR) / "demo/Data/Fonts/DejaVuSans.ttf",
                               dir / "Data/Fonts/DejaVuSans.ttf");
    // Written before start, so the table is in place when the language system looks for it. Type 1
    // appears twice, with French in the first node and Arabic in the second.
    dir.write("Data/Resources/CxLanguageFonts.template.json", R"({"format": 1, "objects": [
        {"name": "CxLanguageFonts", "components": [{"type": "CxLanguage.CxLanguageFonts", "m_UITypeFonts": [
            {"uiType": 1, "fontList": [{"fontName": "fr", "font": {"res": "Fonts/DejaVuSans"}}]},
            {"uiType": 1, "fontList": [{"fontName": "arab", "font": {"res": "Fonts/DejaVuSans"}}]}]}]}]})");
    start("French");
    EXPECT_EQ(load(), true);
    CxLanguageFonts* fonts = CxLanguageFonts::Instance();
    ASSERT_NE(fonts, nullptr);
    const FontNode* node = fonts->GetFontNode(FontType::FontType_2, "fr");
    ASSERT_NE(node, nullptr);
    ASSERT_NE(node->font.get(), nullptr);
    // The lookup takes the first node of the type and searches only its fonts, so an Arabic font
    // in the second node is not found.
    EXPECT_EQ(fonts->GetFontNode(FontType::FontType_2, "arab"), nullptr)
        << "a later node of the type is not read";
    // Type 1 in the file corresponds to FontType_2, so FontType_1 has no node at all.
    EXPECT_EQ(fonts->GetFontNode(FontType::FontType_1, "fr"), nullptr);

    SceneObject* object = SceneObject::create("Label", true);
    Text* text = object->addComponent<Text>();
    auto* switcher = object->addComponent<CxLanguageTextFont>();
    switcher->fontType = FontType::FontType_2;
    EXPECT_FALSE(switcher->m_Avtive);
    EXPECT_EQ(switcher->m_Text.get(), text);
    EXPECT_EQ(switcher->m_DefaultFont.get(), nullptr);
    // Sends a language notice to the switcher, which is inactive, so the widget must stay without
    // a font.
    manager()->SetLanguage(manager()->languageDatas());
    EXPECT_EQ(text->font(), nullptr) << "switched off at creation, so the language's font is not taken";

    // The script utility does switch it, and leaves it where the table has nothing.
    CxLanguageFontUtility::SetTextFont(text, "fr", FontType::FontType_2);
    EXPECT_EQ(text->font(), node->font.get());
    // The table has no English font, so the French one stays in place and is not cleared.
    CxLanguageFontUtility::SetTextFont(text, "en", FontType::FontType_2);
    EXPECT_EQ(text->font(), node->font.get());
    // A null widget must be tolerated; the check is simply that the call returns.
    CxLanguageFontUtility::SetTextFont(nullptr, "fr", FontType::FontType_2);
    // One table: a second copy destroys its own object.
    Ref<SceneObject> copy(SceneObject::create("Copy"));
    copy->addComponent<CxLanguageFonts>();
    step();
    // The duplicate is gone after one step, and the first table remains the instance.
    EXPECT_FALSE(copy.alive());
    EXPECT_EQ(CxLanguageFonts::Instance(), fonts);
}

TEST(CxLanguageTypeListTest, LooksUpAndPads) {
    CxLanguageTypeList list;
    list.Dict = {"a", "b"};
    EXPECT_EQ(list.LangType(1), "b");
    EXPECT_EQ(list.Dict.size(), 2u) << "an index inside the list does not pad";
    // Index 2 lies just past the two entries, so the list grows to 43 with empty strings and the
    // new entry is returned.
    EXPECT_EQ(list.LangType(2), "");
    EXPECT_EQ(list.Dict.size(), 43u);
    list.Dict[42] = "unknown";
    // Index 42 is the last slot and doubles as the answer for numbers outside 0 to 42, whether too
    // large or negative.
    EXPECT_EQ(list.LangType(99), "unknown");
    EXPECT_EQ(list.LangType(-1), "unknown");
    CxLanguageTypeList other;
    other.SetLangType(5, "fr");
    EXPECT_EQ(other.Dict.size(), 43u);
    EXPECT_EQ(other.LangType(5), "fr");
    other.SetLangType(43, "x");  // outside the 43 numbers: refused
    EXPECT_EQ(other.Dict.size(), 43u);
}

TEST(CxLanguageConfigTest, NamesAndPaths) {
    // The code takes the place of {0} in the pattern.
    EXPECT_EQ(CxLanguageConfig::Format(CxLanguageConfig::s_byteTmpFile, "arab"), "language1_3_arab.bytes");
    EXPECT_EQ(CxLanguageConfig::s_unitBytesPath, "CxLangeage/DatasStore/UnitStore/language1_3_{0}.bytes");
    EXPECT_EQ(CxLanguageConfig::s_descBytesPath, "CxLangeage/DatasStore/UnitStore/languageDesc.bytes");
    EXPECT_EQ(CxLanguageConfig::s_languageXls, "CxLangeage/DatasStore/language.xlsx");
    EXPECT_EQ(CxLanguageConfig::s_gameLangKey, "_cx_lang_type_key_");
    EXPECT_EQ(CxLanguageConfig::s_editorDLangType, "en");
    // These codes become part of a file name, so separators, spaces, a leading dot and the empty
    // code are refused. A dot further in is accepted, as "x.1" below shows.
    for (const char* bad : {"", "../x", ".hidden", "a/b", "a\\b", "en fr"})
        EXPECT_FALSE(CxLanguageConfig::IsFileSafeCode(bad)) << bad;
    for (const char* good : {"en", "zh_tw", "pt-BR", "x.1"})
        EXPECT_TRUE(CxLanguageConfig::IsFileSafeCode(good)) << good;
}

}  // namespace
}  // namespace fern::host::CxLanguage::test
