/*
 * Runs short Lua scripts against the engine's services and checks what scripts read back, what
 * reaches the C++ side and which errors are raised. The fixture supplies the inputs: prepare()
 * writes a small application folder and settings() fixes platform, screen and application facts,
 * so the expected values in the tests trace back to those two methods. Lua globals set by one
 * run() call stay available to later eval() and errorOf() calls of the same test. Effects that
 * wait for a frame, such as scene loading, need a step() before they can be checked.
 */
#include <gtest/gtest.h>

#include <string>

#include "BindingsTestSupport.h"
#include "engine/core/SceneObject.h"
#include "engine/io/Prefs.h"

namespace fern::lua::test {
namespace {

class ServiceBindingTest : public BindingsTest {
protected:
    // The tests depend on these exact names: layer 8 is the "Map" of the layer test, "Second" is
    // the scene that gets loaded, and ui/Panel is both instantiated and passed as a wrong
    // argument.
    void prepare(const fern::test::TempDir& dir) override {
        dir.write("Data/layers.json", R"({"8": "Map"})");
        // The explicit length keeps the zero byte in the middle: 5 + 1 + 5 = 11 bytes. Built from
        // the literal alone, the string would end at the zero byte and hold just "hello".
        dir.write("Data/Resources/config/values.txt", std::string("hello\0world", 11));
        // The speed of 3 and the child named Label are read back from an instance of this
        // template, so changing them here breaks the resource test.
        dir.write("Data/Resources/ui/Panel.template.json", R"({"format": 1, "objects": [
            {"name": "Panel", "components": [{"type": "Test.Spinner", "speed": 3}],
             "children": [{"name": "Label"}]}]})");
        dir.write("Data/Scenes/Second.scene.json", R"({"format": 1, "objects": [{"name": "Second"}]})");
    }
    // Values are given as strings, also for numbers. Platform and screen size differ from what an
    // engine without settings reports (LinuxPlayer, 1080 by 1920), so a match shows that the
    // settings were really used.
    Settings settings() const override {
        return Settings({{"platform", "android"},
                         {"screen_width", "800"},
                         {"screen_height", "600"},
                         {"app_version", "2.5.1"},
                         {"bundle_identifier", "com.example.fern"},
                         {"system_language", "French"},
                         {"network", "cellular"}});
    }
};

TEST_F(ServiceBindingTest, TimeFollowsSteppedFramesAndTimeScale) {
    EXPECT_EQ(eval<int>("Time.frameCount"), 0);
    step(0.1);
    // The first frame has already run at scale 1, so the scale affects just the two frames after
    // it. Scaled time is 0.1 + 0.05 + 0.05 = 0.2, while unscaled time is 3 * 0.1 = 0.3.
    run("Time.timeScale = 0.5");
    step(0.1);
    step(0.1);
    EXPECT_EQ(eval<int>("Time.frameCount"), 3);
    EXPECT_NEAR(eval<double>("Time.unscaledTime"), 0.3, 1e-9);
    EXPECT_NEAR(eval<double>("Time.time"), 0.2, 1e-9);
    // The delta values describe the last frame alone: 0.1 * 0.5 = 0.05 scaled and 0.1 unscaled.
    // The fixed step reads 0.02 in spite of the halved scale.
    EXPECT_NEAR(eval<double>("Time.deltaTime"), 0.05, 1e-6);
    EXPECT_NEAR(eval<double>("Time.unscaledDeltaTime"), 0.1, 1e-6);
    EXPECT_NEAR(eval<double>("Time.fixedDeltaTime"), 0.02, 1e-6);
    EXPECT_GE(eval<double>("Time.realtimeSinceStartup"), 0.0);
    // A refused scale keeps the old one.
    run("Time.timeScale = -1");
    EXPECT_FLOAT_EQ(eval<float>("Time.timeScale"), 0.5f);
    EXPECT_NE(errorOf("Time.frameCount = 3").find("read-only"), std::string::npos);
}

TEST_F(ServiceBindingTest, ApplicationAndScreenFacts) {
    struct Case {
        const char* expression;
        bool expected;
    };
    // Each comparison is done in Lua and comes back as a boolean, so numbers, strings and enum
    // values fit one table. The paths are matched by their ending, because the folder in front of
    // them is a temporary one.
    const Case cases[] = {
        {"Application.platform == RuntimePlatform.Android", true},
        {"RuntimePlatform.Android == 11 and RuntimePlatform.LinuxPlayer == 13", true},
        {"Application.isMobilePlatform", true},
        {"Application.isEditor", false},
        {"Application.version == '2.5.1'", true},
        {"Application.identifier == 'com.example.fern'", true},
        {"Application.systemLanguage == 'French'", true},
        {"Application.dataPath:match('/Data$') ~= nil", true},
        {"Application.streamingAssetsPath == Application.dataPath .. '/StreamingAssets'", true},
        {"Application.persistentDataPath:match('/WritablePath$') ~= nil", true},
        {"Application.internetReachability == NetworkReachability.ReachableViaCarrierDataNetwork", true},
        {"Screen.width == 800 and Screen.height == 600", true},
        {"Screen.dpi > 0", true},
    };
    for (const Case& c : cases)
        EXPECT_EQ(eval<bool>(c.expression), c.expected) << c.expression;

    // Here scripts write and C++ reads, which shows that the assignments reach the engine's own
    // Application object. NeverSleep arrives there as -1.
    run("Application.targetFrameRate = 30; Screen.sleepTimeout = SleepTimeout.NeverSleep");
    EXPECT_EQ(engine->application().targetFrameRate(), 30);
    EXPECT_EQ(engine->application().sleepTimeout(), -1);
    run("Application.OpenURL('https://example.com/help')");
    EXPECT_EQ(engine->application().lastOpenedURL(), "https://example.com/help");
    EXPECT_FALSE(engine->quitRequested());
    // Quitting just raises a request: the engine still exists afterwards and can be asked about
    // it.
    run("Application.Quit()");
    EXPECT_TRUE(engine->quitRequested());
}

TEST_F(ServiceBindingTest, DebugMessagesReachTheLog) {
    // The arguments cover the conversions to text: a string, a number, nil, an engine object and a
    // table whose __tostring raises. The raised error becomes part of the logged text, at the
    // level of the call that was made.
    run(R"(
        Debug.Log("plain text")
        Debug.LogWarning(42)
        Debug.LogError(nil)
        Debug.Log(SceneObject.new("Speaker"))
        Debug.Log(setmetatable({}, {__tostring = function() error("broken") end}))
        Debug.Log()
    )");
    EXPECT_TRUE(log.contains(LogLevel::Info, "plain text"));
    EXPECT_TRUE(log.contains(LogLevel::Warning, "42"));
    EXPECT_TRUE(log.contains(LogLevel::Error, "nil"));
    EXPECT_TRUE(log.contains(LogLevel::Info, "Speaker (SceneObject)"));
    EXPECT_TRUE(log.contains(LogLevel::Info, "(tostring failed:"));
}

TEST_F(ServiceBindingTest, LayerMaskNamesAndMasks) {
    struct Case {
        const char* expression;
        int expected;
    };
    // A mask has one bit per layer number: UI is 5 and Map is 8, so together they give 32 + 256 =
    // 288. Default is layer 0 and adds 1. Names may come as separate arguments or in one table. An
    // unknown name gives -1 as a layer but adds no bit to a mask.
    const Case cases[] = {
        {"LayerMask.NameToLayer('Map')", 8},
        {"LayerMask.NameToLayer('UI')", 5},
        {"LayerMask.NameToLayer('Nope')", -1},
        {"LayerMask.GetMask('UI', 'Map')", (1 << 5) | (1 << 8)},
        {"LayerMask.GetMask({'Map', 'Default'})", (1 << 8) | 1},
        {"LayerMask.GetMask('Nope')", 0},
        {"LayerMask.GetMask()", 0},
    };
    for (const Case& c : cases)
        EXPECT_EQ(eval<int>(c.expression), c.expected) << c.expression;
    EXPECT_EQ(eval<std::string>("LayerMask.LayerToName(8)"), "Map");
    EXPECT_EQ(eval<std::string>("LayerMask.LayerToName(40)"), "");
    // Lua's own string functions accept a number where a string is expected; this binding refuses
    // it and names the position of the bad argument.
    EXPECT_NE(errorOf("LayerMask.GetMask('UI', 3)")
                  .find("bad argument #2 to 'LayerMask.GetMask' (string expected, got number)"),
              std::string::npos);
}

TEST_F(ServiceBindingTest, PrefsRoundTrip) {
    // The store is reached through Prefs::shared() and not through the engine, so it is emptied
    // first to keep keys from elsewhere out of the checks.
    run(R"(
        Prefs.DeleteAll()
        Prefs.SetInt("coins", 120)
        Prefs.SetFloat("volume", 0.75)
        Prefs.SetString("name", "fern")
        Prefs.SetString("gone", "soon")
        Prefs.DeleteKey("gone")
    )");
    // Reading in C++ what the script wrote shows that both sides use the same store.
    EXPECT_EQ(Prefs::shared().getInt("coins"), 120);
    EXPECT_EQ(eval<int>("Prefs.GetInt('coins')"), 120);
    EXPECT_FLOAT_EQ(eval<float>("Prefs.GetFloat('volume')"), 0.75f);
    EXPECT_EQ(eval<std::string>("Prefs.GetString('name')"), "fern");
    EXPECT_EQ(eval<std::string>("Prefs.GetString('missing', 'fallback')"), "fallback");
    EXPECT_EQ(eval<int>("Prefs.GetInt('name', 7)"), 7);  // another type reads as the default
    EXPECT_TRUE(eval<bool>("Prefs.HasKey('coins') and not Prefs.HasKey('gone')"));
    // Saving first does not protect the keys: after DeleteAll they are gone for readers, and no
    // test data stays behind in the shared store.
    run("Prefs.Save(); Prefs.DeleteAll()");
    EXPECT_FALSE(eval<bool>("Prefs.HasKey('coins')"));
}

TEST_F(ServiceBindingTest, ResourcesLoadTemplatesAndTextAssets) {
    // Load paths are relative to Data/Resources and leave out the extension: 'ui/Panel' finds
    // ui/Panel.template.json and 'config/values' finds config/values.txt.
    run("panel = Resources.Load('ui/Panel'); text = Resources.Load('config/values')");
    EXPECT_EQ(eval<std::string>("classOf(panel)"), "Template");
    EXPECT_EQ(eval<std::string>("classOf(text)"), "TextAsset");
    // All 11 bytes must survive the way into Lua. A binding that passed a zero-terminated string
    // would deliver 5.
    EXPECT_EQ(eval<std::string>("text.bytes"), std::string("hello\0world", 11));
    EXPECT_EQ(eval<int>("#text.text"), 11);
    // Loading the same path again gives an object equal to the first one, and a missing resource
    // gives nil instead of an error.
    EXPECT_TRUE(eval<bool>("Resources.Load('ui/Panel') == panel"));
    EXPECT_TRUE(eval<bool>("Resources.Load('ui/Missing') == nil"));

    run("made = SceneObject.Instantiate(panel)");
    EXPECT_EQ(eval<std::string>("made.name"), "Panel(Clone)");
    EXPECT_TRUE(
        eval<bool>("made.transform:Find('Label') ~= nil and SceneObject.Find('Panel(Clone)') == made"));
    // The value has passed from the JSON through the template into a live component of the clone.
    EXPECT_FLOAT_EQ(eval<float>("made:GetComponent('Test.Spinner').speed"), 3.0f);
}

TEST_F(ServiceBindingTest, LoadSceneSwapsAtTheEndOfTheFrame) {
    run(R"(
        old = SceneObject.new("Old")
        kept = SceneObject.new("Kept")
        SceneObject.DontDestroyOnLoad(kept)
        SceneManager.LoadScene("Second")
    )");
    // LoadScene has only queued the change so far: nothing of the new scene exists and the old
    // objects are still valid. The next step() swaps the scenes, destroying "Old" and sparing
    // "Kept" because of DontDestroyOnLoad.
    EXPECT_TRUE(eval<bool>("SceneObject.Find('Second') == nil and not IsNull(old)"));
    step();
    EXPECT_TRUE(eval<bool>("SceneObject.Find('Second') ~= nil and IsNull(old) and not IsNull(kept)"));
    EXPECT_EQ(eval<std::string>("SceneManager.GetActiveScene().name"), "Second");
    EXPECT_EQ(eval<std::string>("SceneManager.activeSceneName"), "Second");

    // A scene that cannot be found must not cost the current one: after the frame, Second is still
    // active and its object still alive.
    run("SceneManager.LoadScene('Nowhere')");
    step();
    EXPECT_EQ(eval<std::string>("SceneManager.GetActiveScene().name"), "Second");
    EXPECT_FALSE(eval<bool>("IsNull(SceneObject.Find('Second'))"));
}

TEST_F(ServiceBindingTest, WrongArgumentsNameTheMember) {
    run("obj = SceneObject.new('Target'); template = Resources.Load('ui/Panel')");
    struct Case {
        const char* code;
        const char* message;
    };
    // For an assignment the new value counts as argument #1, and for a method call the object
    // before the colon is not counted. Some entries hold just the end of the message, which is
    // enough because the check searches for a substring.
    const Case cases[] = {
        {"obj.layer = 'high'", "bad argument #1 to 'SceneObject.layer' (number expected, got string)"},
        {"obj.transform:SetParent(5)",
         "bad argument #1 to 'Transform.SetParent' (Transform expected, got number)"},
        {"obj.transform.localPosition = 1", "'Transform.localPosition' (Vector3 expected, got number)"},
        {"obj.transform.parent = obj", "'Transform.parent' (Transform expected, got SceneObject)"},
        {"obj:GetComponent(nil)", "bad argument #1 to 'SceneObject.GetComponent' (string expected, got nil)"},
        {"Prefs.SetInt('k', 'x')", "bad argument #2 to 'Prefs.SetInt' (number expected, got string)"},
        {"Time.timeScale = 'fast'", "'Time.timeScale' (number expected, got string)"},
        {"SceneObject.Destroy(template)",
         "SceneObject.Destroy: expects a SceneObject or a Component, got Template"},
        {"SceneObject.Destroy(obj, 'soon')",
         "bad argument #2 to 'SceneObject.Destroy' (number expected, got string)"},
        {"SceneObject.Instantiate(nil)", "SceneObject.Instantiate: the original is nil or destroyed"},
        {"SceneObject.Instantiate(3)",
         "bad argument #1 to 'SceneObject.Instantiate' (Object expected, got number)"},
        {"obj.activeSelf = false", "cannot set 'activeSelf' on SceneObject"},
    };
    // The streamed text is evaluated when a check fails, and it then runs the code a second time
    // to show the message. A case should therefore give the same error when repeated.
    for (const Case& c : cases)
        EXPECT_NE(errorOf(c.code).find(c.message), std::string::npos)
            << c.code << "\n  got: " << errorOf(c.code);
}

TEST_F(ServiceBindingTest, ServicesWithoutARunningEngineRaiseAClearError) {
    run("obj = SceneObject.new('Orphan')");
    // Destroying the engine leaves the Lua state usable, so scripts can still hold handles and
    // call services that have nothing behind them.
    engine.reset();
    // The list mixes property reads, a property write and function calls, since each of these must
    // notice the absent engine by itself.
    const char* const calls[] = {"return Time.deltaTime",      "Time.timeScale = 2",
                                 "return Screen.width",        "return Application.platform",
                                 "SceneObject.new('x')",       "SceneObject.Find('x')",
                                 "Resources.Load('ui/Panel')", "SceneManager.LoadScene('Second')",
                                 "LayerMask.GetMask('UI')"};
    for (const char* code : calls)
        EXPECT_NE(errorOf(code).find("no engine is running"), std::string::npos) << code;
    // The engine's objects went with it; the store of preferences does not need one.
    EXPECT_TRUE(eval<bool>("IsNull(obj)"));
    // IsNull() answers for a dead handle, whereas reading a member through it raises an error.
    EXPECT_NE(errorOf("return obj.name").find("destroyed"), std::string::npos);
    EXPECT_EQ(errorOf("Prefs.SetInt('alone', 1)"), "");
}

}  // namespace
}  // namespace fern::lua::test
