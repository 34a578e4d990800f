/*
 * Boots an engine with chosen settings and checks GameConfig's start values, the URLs built from
 * them, what LoadConfig replaces, the switch for editor resources, the stage lookup and the time
 * dump. State lives in the static GameConfig::fields(), so tests read results there after acting
 * on a GameConfig object or a static method. boot() comes before the calls under test, and the
 * Android tests script their Java answers between boot() and LoadConfig(), because LoadConfig asks
 * for those values.
 */
#include <gtest/gtest.h>

#include <string>

#include "ConfigTestSupport.h"
#include "host/core/AndroidInterface.h"

namespace fern::host::test {
namespace {

// One row of the platform table. The platform text goes into the settings and also names the test,
// and resRoot is the prefix for the two subfolder URLs as well.
struct PlatformCase {
    const char* platform;
    const char* resRoot;
    const char* updateUrl;
};

class GameConfigPlatformTest : public ConfigTest, public ::testing::WithParamInterface<PlatformCase> {};

TEST_P(GameConfigPlatformTest, ResourceAndUpdateUrlsFollowThePlatform) {
    const PlatformCase& c = GetParam();
    boot({{"platform", c.platform}});
    EXPECT_EQ(GameConfig::ResRootUrl(), c.resRoot);
    // resRoot ends in a slash, so the folder name follows directly. The std::string is needed
    // because two C strings cannot be joined with +.
    EXPECT_EQ(GameConfig::ResAssetsUrl(), std::string(c.resRoot) + "assets/");
    EXPECT_EQ(GameConfig::ResConfigsUrl(), std::string(c.resRoot) + "configs/");
    EXPECT_EQ(GameConfig::UpdateUrl(), c.updateUrl);
}

// The platform picks three things: the resource folder, the first part of the tag and the package.
// Linux has no folder or tag name of its own, so its root stays bare and its tag starts with the
// underscore. Windows, the editor code and osx get the desktop package, the other rows the phone
// one.
INSTANTIATE_TEST_SUITE_P(
    Platforms, GameConfigPlatformTest,
    ::testing::Values(
        PlatformCase{"android", "http://res.example/res_v1.2/Android/",
                     "http://game.example:8090/update?tag=android_googleplay_1.2.3&package=com.fern.phone"
                     "&gameid=8940280"},
        PlatformCase{"windows", "http://res.example/res_v1.2/Windows/",
                     "http://game.example:8090/update?tag=windows_googleplay_1.2.3&package=com.fern.desktop"
                     "&gameid=8940280"},
        PlatformCase{"7", "http://res.example/res_v1.2/Windows/",  // the Windows editor's code
                     "http://game.example:8090/update?tag=windows_googleplay_1.2.3&package=com.fern.desktop"
                     "&gameid=8940280"},
        PlatformCase{"iphone", "http://res.example/res_v1.2/Ios/",
                     "http://game.example:8090/update?tag=ios_googleplay_1.2.3&package=com.fern.phone"
                     "&gameid=8940280"},
        PlatformCase{"osx", "http://res.example/res_v1.2/Mac/",
                     "http://game.example:8090/update?tag=mac_googleplay_1.2.3&package=com.fern.desktop"
                     "&gameid=8940280"},
        PlatformCase{"linux", "http://res.example/res_v1.2/",
                     "http://game.example:8090/update?tag=_googleplay_1.2.3&package=com.fern.phone"
                     "&gameid=8940280"}),
    [](const auto& info) {
        // Test names must be unique within the suite, so the numeric code gets a readable one. The
        // std::string makes this a comparison of text; == on two char pointers would compare
        // addresses.
        return std::string(info.param.platform == std::string("7") ? "windowseditor" : info.param.platform);
    });

// No LoadConfig here: these are the values before loading. The channel is the one that changes on
// desktop, from googleplay to desktopchannel.
TEST_F(ConfigTest, StartValuesComeFromTheBuildSettings) {
    boot();
    const GameConfig::Fields& f = GameConfig::fields();
    EXPECT_EQ(f.ServerUrl, "http://game.example:8090/");
    EXPECT_EQ(f.ResUrl, "http://res.example/res_v1.2/");
    EXPECT_EQ(f.GameKey, "0123456789abcdef0123456789abcdef");
    EXPECT_EQ(f.ProtocolKey, "Ab1!Cd2@Ef3#Gh4$");
    EXPECT_EQ(f.Channel, "googleplay");
    EXPECT_EQ(f.GameID, "8940280");
    EXPECT_EQ(f.MAX_MAP_IMAGE_COUNT, 5);
    EXPECT_FALSE(f.LuaEncodeEnabled);
    EXPECT_EQ(GameConfig::DataConfigUrl(), "http://game.example:8090/config?name=maintenance");
}

// The join adds the slash only when it is missing. The start server ends in one, and its URL in
// the test above does not get a second.
TEST_F(ConfigTest, UrlsJoinServersWrittenWithoutClosingSlash) {
    boot({{"server_url", "http://game.example"}});
    EXPECT_EQ(GameConfig::DataConfigUrl(), "http://game.example/config?name=maintenance");
}

TEST_F(ConfigTest, UpdateTagCarriesTheAndroidVersionNameAndLoadedChannel) {
    boot({{"platform", "android"}});
    ScriptedJavaBridge& java = android();
    // The two answers come from different Java classes, the version from the activity and the
    // channel from the platform interface. Together they turn android_googleplay_1.2.3 into
    // android_huawei_4.0.1.
    java.answer(JavaBridge::kActivityClass, "AppVersionName", JavaValue("4.0.1"));
    java.answer(AndroidInterface::kPlatformInterfaceClass, "ChannelName", JavaValue("huawei"));
    GameConfig config;
    config.LoadConfig();
    EXPECT_EQ(
        GameConfig::UpdateUrl(),
        "http://game.example:8090/update?tag=android_huawei_4.0.1&package=com.fern.phone&gameid=8940280");
}

// A non-empty setting, "0" or "1", wins over the stored switch.
struct EditCase {
    const char* platform;
    int stored;  // -1: no stored key
    const char* setting;
    bool expected;
};

class UseEditResouceTest : public ConfigTest, public ::testing::WithParamInterface<EditCase> {};

TEST_P(UseEditResouceTest, DesktopFollowsStoredSwitchPhonesNever) {
    const EditCase& c = GetParam();
    boot({{"platform", c.platform}, {"edit_resources", c.setting}});
    // A missing key is not the same as a stored 0: on linux the first gives true and the second
    // false. So -1 has to skip the write.
    if (c.stored >= 0) Prefs::shared().setInt("_USE_EDITOR_RES_KEY_", c.stored);
    EXPECT_EQ(GameConfig::UseEditResouce(), c.expected);
}

// On desktop only a stored 1 counts as on, so 2 gives false. The iphone row has both the stored
// switch and the setting on and must still give false.
INSTANTIATE_TEST_SUITE_P(Cases, UseEditResouceTest,
                         ::testing::Values(EditCase{"linux", -1, "", true}, EditCase{"linux", 0, "", false},
                                           EditCase{"windows", 1, "", true}, EditCase{"osx", 2, "", false},
                                           EditCase{"linux", 1, "0", false}, EditCase{"linux", 0, "1", true},
                                           EditCase{"android", -1, "", false},
                                           EditCase{"iphone", 1, "1", false}));

// No Java answers are scripted, so both flags fall back to false and the server stays as it
// started. The log writes flags as True and False with a capital letter, and the checks depend on
// that spelling.
TEST_F(ConfigTest, LoadConfigOnDesktopUsesFallbacksAndTheGameServer) {
    boot();
    GameConfig config;
    config.LoadConfig();
    const GameConfig::Fields& f = GameConfig::fields();
    EXPECT_FALSE(f.LocalModel);
    EXPECT_FALSE(f.DebugModel);
    EXPECT_EQ(f.Channel, "desktopchannel");
    EXPECT_EQ(f.ServerUrl, "http://game.example:8090/");
    EXPECT_TRUE(log.contains("LocalModel:False"));
    EXPECT_TRUE(log.contains("DebugModel:False"));
    EXPECT_TRUE(log.contains("Channel:desktopchannel"));
    EXPECT_TRUE(log.contains("ServerUrl:http://game.example:8090/"));
    EXPECT_TRUE(log.errors().empty());
}

// An empty channel must not overwrite the start value, or the update tag would lose its channel
// part.
TEST_F(ConfigTest, LoadConfigWithoutAnyChannelKeepsTheStartChannel) {
    boot({{"channel", ""}});
    GameConfig config;
    config.LoadConfig();
    EXPECT_EQ(GameConfig::fields().Channel, "googleplay");
}

// The answers replace the desktop fallbacks, and the server moves from the game address to the
// test one. That address is stored and logged as written, without a closing slash.
TEST_F(ConfigTest, LoadConfigOnAndroidLocalBuildPicksTheTestServer) {
    boot({{"platform", "android"}});
    ScriptedJavaBridge& java = android();
    java.answer(AndroidInterface::kPlatformInterfaceClass, "LocalModel", JavaValue(true));
    java.answer(AndroidInterface::kPlatformInterfaceClass, "DebugModel", JavaValue(true));
    java.answer(AndroidInterface::kPlatformInterfaceClass, "ChannelName", JavaValue("samsung"));
    GameConfig config;
    config.LoadConfig();
    const GameConfig::Fields& f = GameConfig::fields();
    EXPECT_TRUE(f.LocalModel);
    EXPECT_TRUE(f.DebugModel);
    EXPECT_EQ(f.Channel, "samsung");
    EXPECT_EQ(f.ServerUrl, "http://test.example:8080");
    EXPECT_TRUE(log.contains("LocalModel:True"));
    EXPECT_TRUE(log.contains("ServerUrl:http://test.example:8080"));
}

// Orders count from 1. With the start table, orders 1, 3 and 5 map to themselves, while 0,
// negative orders and 6 log an error and fall back to stage 1.
TEST_F(ConfigTest, GetStageIndexChecksOrderAndTableLength) {
    boot();
    struct {
        int order;
        int expected;
        bool error;
    } cases[] = {{1, 1, false}, {3, 3, false}, {5, 5, false}, {6, 1, true}, {0, 1, true}, {-4, 1, true}};
    for (const auto& c : cases) {
        // Without this, an error logged for an earlier order could be taken for one from the
        // current order.
        log.clear();
        EXPECT_EQ(GameConfig::GetStageIndex(c.order), c.expected) << c.order;
        EXPECT_EQ(log.contains(LogLevel::Error,
                               "The order is not match with StageIndex.Length :" + std::to_string(c.order)),
                  c.error)
            << c.order;
    }
    // This table no longer maps orders to themselves, so a lookup can be told from the fallback:
    // order 5 gives 9, and order 2 would give 3.
    GameConfig::fields().StageIndex = {4, 3, 2, 1, 9};
    EXPECT_EQ(GameConfig::GetStageIndex(5), 9);
    // Five entries against a limit of 4 is a mismatch, so even the valid order 2 gives the
    // fallback 1 instead of 3.
    GameConfig::fields().MAX_MAP_IMAGE_COUNT = 4;
    log.clear();
    EXPECT_EQ(GameConfig::GetStageIndex(2), 1);
    EXPECT_TRUE(log.contains(LogLevel::Error, "Stage order length is not match with MAX_MAP_IMAGE_COUNT"));
    // A negative limit matches no table length, so the answer is again 1 and the table is not
    // read.
    GameConfig::fields().MAX_MAP_IMAGE_COUNT = -1;
    EXPECT_EQ(GameConfig::GetStageIndex(2), 1);
}

TEST_F(ConfigTest, DumpTimeLogsMillisecondsSinceThePreviousCall) {
    boot();
    // DumpTime moves _time forward on each call, so the old value must be copied before the call.
    auto before = GameConfig::fields()._time;
    GameConfig::DumpTime("GameMain");
    EXPECT_GT(GameConfig::fields()._time, before);
    // An ASSERT, because back() on an empty list is undefined.
    ASSERT_FALSE(log.entries().empty());
    const std::string text = log.entries().back().text;
    const std::string prefix = "GameConfig dump time: msg = GameMain disTime = ";
    // rfind from position 0 can only match at the very start, so this is a prefix test. It also
    // guards the substr below.
    ASSERT_EQ(text.rfind(prefix, 0), 0u) << text;
    int ms = std::stoi(text.substr(prefix.size()));
    EXPECT_GE(ms, 0);
    EXPECT_LE(ms, 999);
}

}  // namespace
}  // namespace fern::host::test
