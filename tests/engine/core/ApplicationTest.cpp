/*
 * Checks the facts an engine starts from: typed settings, layer names, platform, language, paths
 * and screen size. The first tests call the parsers directly and need no engine. The
 * ApplicationTest fixture then feeds settings into a running engine and reads them back through
 * its Application and Screen. The final test builds its own engine without settings to see the
 * defaults and the handling of a damaged layer file.
 */
#include <gtest/gtest.h>

#include "CoreTestSupport.h"
#include "engine/core/Application.h"
#include "engine/core/LayerTable.h"
#include "engine/core/Screen.h"
#include "engine/core/Settings.h"

namespace fern::test {
namespace {

TEST(SettingsTest, TypedReadsFallBackOnMissingOrBrokenValues) {
    Settings s;
    // Blanks around a number are ignored, but the whole rest must be a number: "4x" gives the
    // fallback and is not read as 4.
    s.set("n", " 42 ");
    s.set("bad", "4x");
    s.set("f", "0.5");
    s.set("yes", "Yes");
    s.set("off", "off");
    s.set("junk", "maybe");
    EXPECT_EQ(s.getInt("n"), 42);
    EXPECT_EQ(s.getInt("bad", 7), 7);
    EXPECT_EQ(s.getInt("missing", -1), -1);
    EXPECT_DOUBLE_EQ(s.getDouble("f"), 0.5);
    EXPECT_DOUBLE_EQ(s.getDouble("bad", 2.0), 2.0);
    EXPECT_TRUE(s.getBool("yes"));
    // The fallback is the opposite of the expected result, which proves that "off" was understood.
    // For "junk" the fallback itself is expected.
    EXPECT_FALSE(s.getBool("off", true));
    EXPECT_TRUE(s.getBool("junk", true));
    EXPECT_EQ(s.get("missing", "dflt"), "dflt");
    EXPECT_TRUE(s.has("n"));
}

TEST(LayerTableTest, BuiltInNamesProjectNamesAndMasks) {
    LayerTable layers;
    EXPECT_EQ(layers.nameToLayer("UI"), 5);
    EXPECT_EQ(layers.nameToLayer("Map"), -1);
    std::string error;
    ASSERT_TRUE(layers.parse(R"({"8": "Map", "9": "Units"})", error)) << error;
    EXPECT_EQ(layers.nameToLayer("Map"), 8);
    EXPECT_EQ(layers.layerToName(9), "Units");
    EXPECT_EQ(layers.layerToName(40), "");
    // The unknown name adds no bit and does not spoil the others: 256 + 512 = 768.
    EXPECT_EQ(layers.getMask({"Map", "Units", "Nope"}), (1 << 8) | (1 << 9));
    EXPECT_EQ(layers.getMask(std::vector<std::string>{"Default"}), 1);
    // In the array form the position is the layer number, so "Ground" at index 8 becomes layer 8.
    // A successful parse replaces the project names of the one before, which is why "Map" is gone
    // afterwards.
    ASSERT_TRUE(layers.parse(R"(["Default", "", "", "", "", "UI", "", "", "Ground"])", error));
    EXPECT_EQ(layers.nameToLayer("Ground"), 8);
    EXPECT_EQ(layers.nameToLayer("Map"), -1);
    EXPECT_EQ(layers.nameToLayer("Water"), 4);  // built-in names stay where the file leaves a gap
}

TEST(LayerTableTest, BrokenFilesAreRejectedAndKeepTheOldNames) {
    // One case for each way to fail: broken syntax, a key that is no number, the first number past
    // the range, a name that is no string, and a top level that is neither array nor object.
    struct Case {
        const char* json;
        const char* message;
    } cases[] = {
        {"{", "not valid JSON"},
        {R"({"x": "Map"})", "'x' is not a layer number"},
        {R"({"32": "Map"})", "outside 0..31"},
        {R"({"8": 3})", "must be a string"},
        {"42", "expected an array"},
    };
    for (const auto& c : cases) {
        // A fresh table with a known name is used per case, so a rejected file that had already
        // changed something would show up as a lost "Map".
        LayerTable layers;
        std::string error;
        ASSERT_TRUE(layers.parse(R"({"8": "Map"})", error));
        EXPECT_FALSE(layers.parse(c.json, error)) << c.json;
        EXPECT_NE(error.find(c.message), std::string::npos) << c.json << " -> " << error;
        EXPECT_EQ(layers.nameToLayer("Map"), 8);
    }
}

TEST(ApplicationFactsTest, PlatformParsingAndLanguages) {
    Platform p{};
    EXPECT_TRUE(Application::parsePlatform("Android", p));
    EXPECT_EQ(p, Platform::Android);
    // A platform may also be given by its number, but a number without a platform, such as 5, is
    // refused like an unknown name.
    EXPECT_TRUE(Application::parsePlatform("8", p));
    EXPECT_EQ(p, Platform::IPhonePlayer);
    EXPECT_FALSE(Application::parsePlatform("amiga", p));
    EXPECT_FALSE(Application::parsePlatform("5", p));
    // For Chinese the region decides between the two scripts. The "C" locale counts as English,
    // and an unlisted language gives "Unknown" instead of failing.
    EXPECT_EQ(Application::languageFromLocale("zh_TW.UTF-8"), "ChineseTraditional");
    EXPECT_EQ(Application::languageFromLocale("zh_CN.UTF-8"), "ChineseSimplified");
    EXPECT_EQ(Application::languageFromLocale("de_DE"), "German");
    EXPECT_EQ(Application::languageFromLocale("C.UTF-8"), "English");
    EXPECT_EQ(Application::languageFromLocale("xx_YY"), "Unknown");
}

class ApplicationTest : public EngineTest {
protected:
    // EngineTest::SetUp() calls this once the fixture is fully constructed. A call from the base
    // constructor would reach the base version and yield empty settings.
    Settings settings() const override {
        Settings s;
        s.set("platform", "android");
        s.set("app_version", "2.3.4");
        s.set("bundle_identifier", "com.example.game");
        s.set("system_language", "Japanese");
        s.set("screen_width", "720");
        s.set("screen_height", "1280");
        s.set("network", "cellular");
        return s;
    }
};

TEST_F(ApplicationTest, FactsComeFromTheSettingsAndTheAppFolder) {
    Application& app = engine->application();
    EXPECT_EQ(app.platform(), Platform::Android);
    EXPECT_TRUE(app.isMobilePlatform());
    EXPECT_FALSE(app.isEditor());
    EXPECT_EQ(app.version(), "2.3.4");
    EXPECT_EQ(app.identifier(), "com.example.game");
    EXPECT_EQ(app.systemLanguage(), "Japanese");
    EXPECT_EQ(app.internetReachability(), NetworkReachability::ViaCarrierDataNetwork);
    // The application's paths are compared as text, so the temporary folder is first brought into
    // the same form: normalized and with forward slashes.
    std::string base = dir.path().lexically_normal().generic_string();
    EXPECT_EQ(app.dataPath(), base + "/Data");
    EXPECT_EQ(app.persistentDataPath(), base + "/WritablePath");
    EXPECT_EQ(app.streamingAssetsPath(), base + "/Data/StreamingAssets");
    EXPECT_EQ(engine->screen().width(), 720);
    EXPECT_EQ(engine->screen().height(), 1280);
    // A width of 0 is refused and the previous width stays.
    engine->screen().setResolution(0, 5);
    EXPECT_EQ(engine->screen().width(), 720);
}

TEST_F(ApplicationTest, QuitAndOpenUrlAreRecorded) {
    LogCapture log;
    EXPECT_FALSE(engine->quitRequested());
    engine->application().quit();
    EXPECT_TRUE(engine->quitRequested());
    engine->application().openURL("https://example.com/page");
    EXPECT_EQ(engine->application().lastOpenedURL(), "https://example.com/page");
    EXPECT_TRUE(log.contains("https://example.com/page"));
    int heard = 0;
    // The listener holds a reference to the local counter, so it must be removed before the test
    // ends. The message sent after the removal is not counted, which leaves 1.
    int id = Application::addLogListener([&](const LogEntry&) { ++heard; });
    Log::info("x");
    Application::removeLogListener(id);
    Log::info("y");
    EXPECT_EQ(heard, 1);
}

// A plain TEST without the fixture, because the fixture would already have an engine running and a
// second one throws.
TEST(EngineTest2, DefaultsAndABrokenLayerFile) {
    TempDir dir;
    dir.write("Data/layers.json", "[1, 2");
    // The capture has to start before the engine is built, since the layer file is read and
    // reported during construction. The broken file does not stop the engine, which goes on with
    // the built-in names.
    LogCapture log;
    Engine engine(dir.path());
    EXPECT_EQ(engine.application().platform(), Platform::LinuxPlayer);
    EXPECT_EQ(engine.screen().width(), 1080);
    EXPECT_EQ(engine.screen().height(), 1920);
    EXPECT_EQ(engine.layers().nameToLayer("UI"), 5);
    EXPECT_TRUE(log.contains("layers.json: not valid JSON"));
    // The failed attempt must also leave the first engine registered as the current one.
    EXPECT_THROW(Engine second(dir.path()), std::logic_error);
    EXPECT_EQ(Engine::current(), &engine);
}

}  // namespace
}  // namespace fern::test
