/*
 * Checks how the language manager chooses a language, stores it, loads its texts and reports the
 * result. A test prepares files and the stored code, calls start() with a device language, and
 * steps frames until the load answers. The load reads the language list once, settles on a code,
 * then fetches that language's data file, from the writable folder if it is there and otherwise
 * from the package. The failure tests separate loads that answer false from loads that give no
 * answer. The last fixture swaps in the demo's language files and compares them with the table
 * they are made from.
 */
#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "LanguageTestSupport.h"
#include "engine/core/SceneObject.h"
#include "host/i18n/CxLanguageFonts.h"
#include "host/i18n/CxLanguageManager.h"

namespace fern::host::CxLanguage::test {
namespace {

// What the device says, what was stored before, and which language the game must end up showing (and store).
struct ChoiceCase {
    // Becomes the suffix of the test name, so it has to be unique and made of letters, digits or
    // underscores.
    const char* name;
    // No value means nothing was stored; an empty string is stored, but matches no listed code.
    std::optional<std::string> stored;
    const char* systemLanguage;
    // Also builds the expected greeting and log line, so the package needs a data file for this
    // code.
    const char* expected;
};

// GoogleTest finds this by argument-dependent lookup, so it stays in the namespace of ChoiceCase.
// Without it a failure would print the raw bytes of the struct.
void PrintTo(const ChoiceCase& c, std::ostream* os) {
    *os << c.name;
}

// Only the parameter interface is added, because LanguageTest already derives from ::testing::Test
// and TestWithParam would bring in a second copy of that base.
class LanguageChoiceTest : public LanguageTest, public ::testing::WithParamInterface<ChoiceCase> {};

TEST_P(LanguageChoiceTest, ChoosesStoresAndLoadsTheLanguage) {
    const ChoiceCase& c = GetParam();
    // Set before start(), which wipes the preferences and then writes this value into them.
    stored = c.stored;
    start(c.systemLanguage);
    EXPECT_EQ(load(), true);
    EXPECT_EQ(manager()->curLangType(), c.expected);
    EXPECT_EQ(storedCode(), c.expected);
    EXPECT_EQ(manager()->GetText("greeting"), std::string("hello-") + c.expected);
    EXPECT_TRUE(log.contains("_initLanguageType:result" + std::string(c.expected)));
}

// DeviceUnusable goes through all the steps: the stored "de" is listed but not used in the game,
// German is number 15 and maps to "de" again, so "en" remains. Dutch maps to "nl", which the list
// lacks, and Japanese maps to "".
INSTANTIATE_TEST_SUITE_P(
    Rules, LanguageChoiceTest,
    ::testing::Values(
        // A stored, usable code wins over the device.
        ChoiceCase{"StoredUsable", "fr", "Arabic", "fr"},
        // First start: the device language through the type list.
        ChoiceCase{"FirstStartDevice", std::nullopt, "Arabic", "arab"},
        ChoiceCase{"FirstStartLocale", std::nullopt, "fr_FR.UTF-8", "fr"},
        // A stored code that the game may not use, or that is not listed, falls to the device language.
        ChoiceCase{"StoredUnusable", "de", "French", "fr"},
        ChoiceCase{"StoredUnlisted", "xx", "Arabic", "arab"},
        // The device maps to a code that is unusable, unlisted, or to nothing: "en".
        ChoiceCase{"DeviceUnusable", "de", "German", "en"},
        ChoiceCase{"DeviceUnlisted", std::nullopt, "Dutch", "en"},
        ChoiceCase{"DeviceUnmapped", std::nullopt, "Japanese", "en"},
        ChoiceCase{"DeviceUnknown", "", "Unknown", "en"}),
    [](const auto& info) { return std::string(info.param.name); });

// The stored "fr" is listed as unusable and German maps to the unlisted "de". The result is "en"
// and not "arab", the one usable entry, so the fallback is a fixed code rather than a pick from
// the list.
TEST_F(LanguageTest, FallbackIsEnglishEvenWhenNotListed) {
    writeDesc({{"fr", "Francais", "FR", false}, {"arab", "Arabic", "AR", true}});
    stored = "fr";
    start("German");
    EXPECT_EQ(load(), true) << "language1_3_en.bytes is in the package";
    EXPECT_EQ(manager()->curLangType(), "en");
    EXPECT_EQ(storedCode(), "en");
}

// The template is removed before the manager is created. An Arabic device then ends at "en", where
// the type list would have given "arab".
TEST_F(LanguageTest, WithoutTypeListTheDeviceIsNotAsked) {
    std::filesystem::remove(dir / "Data/Resources/LangTypes.template.json");
    start("Arabic");
    EXPECT_EQ(manager()->typeList(), nullptr);
    EXPECT_EQ(load(), true);
    EXPECT_EQ(manager()->curLangType(), "en");
}

TEST_F(LanguageTest, ReadsBothFilesThroughFileUrlsOfThePackage) {
    start("French");
    EXPECT_EQ(load(), true);
    const std::string inApp = "file://" + (dir / "Data/StreamingAssets").generic_string();
    EXPECT_TRUE(log.contains("_loadDescLanguage:" + inApp + "/languageDesc.bytes"));
    EXPECT_TRUE(log.contains("_loadDataLanguage:" + inApp + "/language1_3_fr.bytes"));
    EXPECT_TRUE(log.contains("_loadLanguage desc success"));
    EXPECT_TRUE(log.contains("_loadLanguage data success"));
    // The end of this line is the text stored under language_name, not the language code.
    EXPECT_TRUE(log.contains("LoadLanguage finished, result = True, cur languange ==>>name-fr"));
    // 0 stands for a data file read from the package, 1 for one from the writable folder.
    EXPECT_EQ(manager()->LangFilePosition, 0);
    EXPECT_TRUE(manager()->descLoaded());
    EXPECT_EQ(manager()->TextTypes(), (std::vector<std::string>{"en", "fr", "arab", "de"}));
    // The game reads only the language list and the one-language map, never the full table.
    EXPECT_FALSE(manager()->HaveKey("greeting"));
}

// The place is looked up anew for each data file, so LangFilePosition goes from 1 back to 0 when
// the next language exists only in the package.
TEST_F(LanguageTest, DataFileInTheWritableFolderWins) {
    writeOutApp("fr", {{"greeting", "downloaded"}, {"language_name", "name-fr"}});
    start("French");
    EXPECT_EQ(load(), true);
    EXPECT_EQ(manager()->GetText("greeting"), "downloaded");
    EXPECT_EQ(manager()->LangFilePosition, 1);
    EXPECT_TRUE(log.contains("_loadDataLanguage:file://"));
    EXPECT_TRUE(log.contains("WritablePath/language1_3_fr.bytes"));
    // Only the data file: the other language still comes from the package.
    manager()->setCurLangType("arab");
    ASSERT_TRUE(stepUntil([&] { return manager()->GetText("greeting") == "hello-arab"; }));
    EXPECT_EQ(manager()->LangFilePosition, 0);
}

// Without the list no language can be chosen, so the load ends with an error in the log and no
// answer. Nothing signals that end, hence a fixed number of frames. The failure is not remembered:
// once the file exists, the same manager loads it.
TEST_F(LanguageTest, DescriptionThatCannotBeFetchedCallsNothingAndIsTriedAgain) {
    removeInApp("languageDesc.bytes");
    start("French");
    bool called = false;
    manager()->LoadLanguage([&](bool) { called = true; });
    steps(10);
    EXPECT_FALSE(called);
    EXPECT_FALSE(manager()->descLoaded());
    EXPECT_TRUE(log.contains(LogLevel::Error, "load language file:"));
    EXPECT_TRUE(exitCalls().empty());
    writeDesc(standardLanguages());
    EXPECT_EQ(load(), true);
    EXPECT_EQ(manager()->curLangType(), "fr");
}

TEST_F(LanguageTest, DescriptionIsReadOnce) {
    start("French");
    EXPECT_EQ(load(), true);
    removeInApp("languageDesc.bytes");
    // Drops the lines of the first load, which did read the description. The second load succeeds
    // with the file gone because the list is kept.
    log.clear();
    EXPECT_EQ(load(), true);
    EXPECT_FALSE(log.contains("_loadDescLanguage:"));
    EXPECT_EQ(manager()->TextTypeCount(), 4);
}

TEST_F(LanguageTest, DataFileThatCannotBeFetchedKeepsTheOldTexts) {
    start("French");
    EXPECT_EQ(load(), true);
    removeInApp("language1_3_arab.bytes");
    // The first load already made one exit call, which would hide whether the failed load makes
    // another.
    bridge->clearCalls();
    // Written straight to the preferences because setCurLangType would start a load of its own;
    // this way the one LoadLanguage below does the work and `told` counts its answers.
    Prefs::shared().setString(CxLanguageConfig::s_gameLangKey, "arab");
    log.clear();
    int told = 0;
    std::optional<bool> result;
    CxLanguageManager* m = manager();
    m->LoadLanguage([&](bool b) {
        result = b;
        ++told;
    });
    stepUntil([&] { return result.has_value(); });
    EXPECT_EQ(result, false);
    EXPECT_EQ(told, 1);
    EXPECT_EQ(m->GetText("greeting"), "hello-fr");
    EXPECT_TRUE(log.contains(LogLevel::Error, "load language file:"));
    EXPECT_TRUE(log.contains("LoadLanguage finished, result = False"));
    EXPECT_TRUE(exitCalls().empty()) << "no notification after a failed load";
}

TEST_F(LanguageTest, DamagedDataFileEndsTheLoadWithoutAnswer) {
    start("French");
    EXPECT_EQ(load(), true);
    // Cut to 12 bytes, the file can still be fetched but not decoded. A missing data file answers
    // false, while a damaged one gives no answer; the old texts stay in both cases.
    dir.write("Data/StreamingAssets/language1_3_arab.bytes",
              dataFile("arab", {{"greeting", "x"}}).substr(0, 12));
    bool called = false;
    manager()->setCurLangType("arab");
    manager()->LoadLanguage([&](bool) { called = true; });
    steps(10);
    EXPECT_FALSE(called);
    EXPECT_EQ(manager()->GetText("greeting"), "hello-fr");
    EXPECT_TRUE(log.contains(LogLevel::Error, "language1_3_arab.bytes"));
}

// The code is listed, usable and stored, so it passes the choice rules. Put into the file name,
// "../" would lead out of the language folder, so the load answers false before a fetch is
// started.
TEST_F(LanguageTest, ListedCodeThatCannotNameAFileIsNotFetched) {
    writeDesc({{"../en", "Escape", "", true}});
    stored = "../en";
    start();
    EXPECT_EQ(load(), false);
    EXPECT_TRUE(log.contains(LogLevel::Error, "cannot name a file"));
    EXPECT_FALSE(log.contains("_loadDataLanguage:"));
}

TEST_F(LanguageTest, NotificationPassesTheExitTextToTheJavaSide) {
    start("Arabic");
    EXPECT_EQ(load(), true);
    std::vector<JavaCall> calls = exitCalls();
    ASSERT_EQ(calls.size(), 1u);
    EXPECT_EQ(calls[0].kind, JavaCallKind::CallStatic);
    EXPECT_EQ(calls[0].args, (JavaArgs{JavaValue("_java_exit"), JavaValue("exit-arab")}));
}

// This file replaces the one from SetUp and holds only the greeting. A missing _java_exit text
// skips the Java call but does not fail the load.
TEST_F(LanguageTest, NoExitTextNoJavaCall) {
    writeInApp("fr", {{"greeting", "bonjour"}});
    start("French");
    EXPECT_EQ(load(), true);
    EXPECT_TRUE(exitCalls().empty());
    EXPECT_TRUE(log.contains(LogLevel::Warning, "未找到对应词条！"));
}

TEST_F(LanguageTest, SettingTheLanguage) {
    start("French");
    EXPECT_EQ(load(), true);
    log.clear();
    manager()->setCurLangType("fr");
    manager()->setCurLangType("nl");  // not listed: ignored
    steps(3);
    EXPECT_FALSE(log.contains("_loadDataLanguage:")) << "neither the same code nor an unlisted one reloads";
    EXPECT_EQ(storedCode(), "fr");
    manager()->setCurLangType("arab");
    // Checked before a frame has run: the setter stores the code at once, while the texts arrive
    // with the load.
    EXPECT_EQ(storedCode(), "arab");
    ASSERT_TRUE(stepUntil([&] { return manager()->GetText("greeting") == "hello-arab"; }));
    EXPECT_TRUE(manager()->isArabic());
    // A listed code that the game may not use is stored, then replaced by the choice rules.
    manager()->setCurLangType("de");
    // The stored "de" is unusable, so the device decides again: French gives "fr", which is then
    // stored over "de".
    ASSERT_TRUE(stepUntil([&] { return manager()->GetText("greeting") == "hello-fr"; }));
    EXPECT_EQ(storedCode(), "fr");
    EXPECT_FALSE(manager()->isArabic());
}

// No frame runs between the two calls, so both wait for the same description. Each true answer
// adds 1, so reaching 2 needs both callbacks to report success.
TEST_F(LanguageTest, TwoLoadsBeforeTheDescriptionArrivesBothAnswer) {
    start("French");
    int answers = 0;
    manager()->LoadLanguage([&](bool b) { answers += b; });
    manager()->LoadLanguage([&](bool b) { answers += b; });
    stepUntil([&] { return answers == 2; });
    EXPECT_EQ(answers, 2);
}

// Before a load there is no list, so even index 0 gives "". Afterwards the valid range is 0 to 3.
TEST_F(LanguageTest, LanguageTypeQueries) {
    start();
    CxLanguageManager* m = manager();
    EXPECT_EQ(m->TextTypeCount(), 0);
    EXPECT_EQ(m->TextTypeAtIndex(0), "");
    EXPECT_EQ(load(), true);
    EXPECT_EQ(m->TextTypeAtIndex(0), "en");
    EXPECT_EQ(m->TextTypeAtIndex(3), "de");
    EXPECT_EQ(m->TextTypeAtIndex(-1), "");
    EXPECT_EQ(m->TextTypeAtIndex(4), "");
}

TEST_F(LanguageTest, SetLanguageReplacesTheTable) {
    start();
    Datas table;
    table.AddLangType("en", "English", "EN", true);
    table.AddLangType("zz", "Zed", "ZZ", true);
    table.SetText("en", "title", "Title");
    // Builds the one-language map that GetText reads; HaveKey looks in the full table and ignores
    // spaces around the key.
    table.ResetLanguageData("en");
    CxLanguageManager* m = manager();
    m->SetLanguage(&table);
    EXPECT_TRUE(m->HaveKey(" title "));
    EXPECT_EQ(m->GetText("title"), "Title");
    EXPECT_EQ(m->TextTypes(), (std::vector<std::string>{"en", "zz"}));
    // Without a table: neutral answers, and any code is taken.
    m->SetLanguage(nullptr);
    EXPECT_EQ(m->languageDatas(), nullptr);
    EXPECT_EQ(m->GetText("title"), "");
    EXPECT_FALSE(m->HaveKey("title"));
    EXPECT_TRUE(m->TextTypes().empty());
    EXPECT_EQ(m->TextTypeCount(), 0);
    EXPECT_EQ(m->TextTypeAtIndex(0), "");
    m->setCurLangType("fr");
    EXPECT_EQ(m->curLangType(), "fr");
    EXPECT_EQ(storedCode(), "fr");
    ASSERT_TRUE(stepUntil([&] { return m->GetText("greeting") == "hello-fr"; }))
        << "loading makes a new table";
}

TEST_F(LanguageTest, OneInstanceOnAPersistentObject) {
    start();
    // Asked before manager(), because Instance() creates the manager and Valied() only reports
    // whether there is one.
    EXPECT_FALSE(CxLanguageManager::Valied());
    CxLanguageManager* m = manager();
    EXPECT_TRUE(CxLanguageManager::Valied());
    EXPECT_EQ(m->sceneObject()->name(), "CxLanguageManager");
    EXPECT_NE(m->typeList(), nullptr);
    EXPECT_EQ(m->typeList()->LangType(1), "arab");
    Ref<SceneObject> second(SceneObject::create("Second"));
    // A second manager gives way to the first: its whole scene object is gone after one frame, and
    // Instance() still returns the old one.
    second->addComponent<CxLanguageManager>();
    step();
    EXPECT_FALSE(second.alive());
    EXPECT_EQ(CxLanguageManager::Instance(), m);
    engine->world().destroy(m->sceneObject());
    step();
    EXPECT_FALSE(CxLanguageManager::Valied());
}

}  // namespace
}  // namespace fern::host::CxLanguage::test

namespace fern::host::CxLanguage::test {
namespace {

// The demo's own language files and templates, as the demo application carries them.
class DemoLanguageTest : public LanguageTest {
protected:
    // The base writes its own files first, then the demo's files replace those of the same name;
    // the others stay. The font folder has to be created here, since copy_file does not make
    // directories.
    void SetUp() override {
        LanguageTest::SetUp();
        namespace fs = std::filesystem;
        const fs::path demo = fs::path(FERN_SOURCE_DIR) / "demo/Data";
        const auto overwrite = fs::copy_options::overwrite_existing;
        for (const auto& entry : fs::directory_iterator(demo / "StreamingAssets"))
            if (entry.path().filename().string().starts_with("language"))
                fs::copy_file(entry.path(), dir / "Data/StreamingAssets" / entry.path().filename(),
                              overwrite);
        for (const char* name : {"LangTypes.template.json", "CxLanguageFonts.template.json"})
            fs::copy_file(demo / "Resources" / name, dir / "Data/Resources" / name, overwrite);
        fs::create_directories(dir / "Data/Fonts");
        fs::copy_file(demo / "Fonts/DejaVuSans.ttf", dir / "Data/Fonts/DejaVuSans.ttf", overwrite);
    }
    // Binary mode keeps the bytes unchanged. A file that cannot be opened gives an empty string,
    // not an error.
    static std::string readFile(const std::filesystem::path& path) {
        std::ifstream in(path, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), {});
    }
};

TEST_F(DemoLanguageTest, ShipsEnglishAndArabicWithTheirNamesAndExitText) {
    for (const char* device : {"English", "Arabic"}) {
        // Both rounds share one fixture. start() clears the preferences, so the language stored in
        // the first round cannot decide the second.
        start(device);
        ASSERT_EQ(load(), true) << device;
        CxLanguageManager* m = manager();
        EXPECT_EQ(m->curLangType(), device == std::string("Arabic") ? "arab" : "en");
        EXPECT_FALSE(m->GetText("language_name").empty()) << device;
        EXPECT_FALSE(m->GetText("_java_exit").empty()) << device;
        EXPECT_EQ(exitCalls().size(), 1u) << device;
        ASSERT_NE(CxLanguageFonts::Instance(), nullptr) << "the demo's font table loads";
        EXPECT_NE(CxLanguageFonts::Instance()->GetFontNode(FontType::FontType_1, m->curLangType()), nullptr);
        bridge->clearCalls();
        // The render system was built on the engine, so it goes first, as in TearDown.
        render.reset();
        engine.reset();
    }
}

// Decodes the shipped files and compares them with what the authoring table yields now, so a
// change to the table without new byte files fails here. It reads the source tree directly and
// needs no engine.
TEST_F(DemoLanguageTest, ShippedFilesAreCutFromTheAuthoringTable) {
    namespace fs = std::filesystem;
    const fs::path demo = fs::path(FERN_SOURCE_DIR) / "demo/Data";
    std::optional<Datas> table =
        Datas::FromJson(readFile(demo / ("CxLangeage/DatasStore/" + CxLanguageConfig::s_jsonFile)));
    ASSERT_TRUE(table);
    const std::string descBytes = readFile(demo / "StreamingAssets" / CxLanguageConfig::s_byteDescTmpFile);
    Datas::GameUseLanguageDesc desc;
    desc.FromBytes(std::span(reinterpret_cast<const uint8_t*>(descBytes.data()), descBytes.size()));
    EXPECT_EQ(desc, table->GetLanguageDesc());
    // Goes by the table's languages, so one that was added without a data file of its own is
    // noticed too.
    for (const std::string& code : table->LanguageTypes()) {
        const std::string bytes = readFile(demo / "StreamingAssets" /
                                           CxLanguageConfig::Format(CxLanguageConfig::s_byteTmpFile, code));
        Datas::GameUseLanguageData data;
        data.FromBytes(std::span(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size()));
        EXPECT_EQ(data, table->ResetLanguageData(code)) << code;
    }
}

}  // namespace
}  // namespace fern::host::CxLanguage::test
