/*
 * Checks the configuration and device classes as Lua scripts see them. Script chunks write static
 * fields and call functions; the results are read back through eval or directly from the C++
 * fields, which both sides share. The engine is booted as Windows first, because boot resets those
 * fields and then fills them from the settings.
 */
#include <gtest/gtest.h>

#include <string>

#include "ConfigTestSupport.h"
#include "engine/lua/EngineBindings.h"
#include "engine/lua/LuaState.h"
#include "engine/lua/Stack.h"
#include "host/HostBindings.h"
#include "support/LuaChunks.h"

namespace fern::host::test {
namespace {

class GameConfigBindingTest : public ConfigTest, public lua::test::LuaChunks {
protected:
    void SetUp() override {
        boot({{"platform", "windows"}});
        lua::registerEngineBindings(L);
        bindGameConfig(L);
    }
    void TearDown() override {
        // Lua closes before the base teardown destroys the engine and resets the fields that the
        // bindings refer to.
        lua.close();
        ConfigTest::TearDown();
    }
};

TEST_F(GameConfigBindingTest, ScriptsReadAndWriteTheStaticFields) {
    EXPECT_EQ(eval<std::string>("GameConfig.DLLName"), "wicket");
    EXPECT_EQ(eval<std::string>("GameConfig.GameKey"), "0123456789abcdef0123456789abcdef");
    EXPECT_EQ(eval<std::string>("GameConfig.ProtocolKey"), "Ab1!Cd2@Ef3#Gh4$");
    EXPECT_EQ(eval<int>("GameConfig.MAX_MAP_IMAGE_COUNT"), 5);
    EXPECT_FALSE(eval<bool>("GameConfig.LuaEncodeEnabled"));
    // These writes feed the checks that follow: the channel and the game id both turn up in the
    // update URL.
    run("GameConfig.Channel = 'amazon'; GameConfig.GameID = '42'; GameConfig.PerformanceLevel = 2;"
        "GameConfig.LuaEncodeEnabled = true");
    EXPECT_EQ(GameConfig::fields().Channel, "amazon");
    EXPECT_EQ(GameConfig::fields().PerformanceLevel, 2);
    EXPECT_TRUE(GameConfig::fields().LuaEncodeEnabled);
    // The tag joins platform, channel and version, giving windows_amazon_1.2.3, and the package is
    // the desktop_package setting rather than the bundle identifier.
    EXPECT_EQ(eval<std::string>("GameConfig.UpdateUrl()"),
              "http://game.example:8090/update?tag=windows_amazon_1.2.3&package=com.fern.desktop&gameid=42");
    EXPECT_EQ(eval<std::string>("GameConfig.ResAssetsUrl"), "http://res.example/res_v1.2/Windows/assets/");
    EXPECT_TRUE(eval<bool>("GameConfig.UseEditResouce"));
    // Index 4 comes back as it is, while 6 comes back as 1.
    EXPECT_EQ(eval<int>("GameConfig.GetStageIndex(4)"), 4);
    EXPECT_EQ(eval<int>("GameConfig.GetStageIndex(6)"), 1);
    run("GameConfig.DumpTime('OnResourceReady')");
    EXPECT_TRUE(log.contains("GameConfig dump time: msg = OnResourceReady disTime = "));
}

TEST_F(GameConfigBindingTest, DeviceManagerAndConstantsAreVisible) {
    EXPECT_EQ(eval<std::string>("DeviceManager.AppVersionName()"), "1.2.3");
    EXPECT_EQ(eval<double>("DeviceManager.AppVersionCode()"), -1);
    EXPECT_EQ(eval<std::string>("DeviceManager.GetCountry()"), "");
    EXPECT_FALSE(eval<bool>("DeviceManager.hasNotchScreen()"));
    EXPECT_EQ(eval<std::string>("DeviceManager._USE_EDITOR_RES_KEY_"), "_USE_EDITOR_RES_KEY_");
    EXPECT_EQ(eval<std::string>("DeviceManager._LOCAL_MODEL_KEY_"), "_LOCAL_MODEL_KEY_");
    EXPECT_EQ(eval<std::string>("DeviceManager._EDITOR_FORCE_SCRIPT"), "_EDITOR_FORCE_SCRIPT");
    EXPECT_EQ(eval<int>("DeviceManager.ATTrackingManagerAuthorizationStatus()"), 0);
    EXPECT_EQ(eval<std::string>("GameConst.g_updateVersion"), "1.1");
    EXPECT_EQ(eval<std::string>("E_UPDATE.v1_1 .. '/' .. E_UPDATE.v1_2"), "1.1/1.2");
    // Nothing is read back from these; calling each of them shows that scripts can reach it on a
    // platform without such hardware calls.
    run("DeviceManager.SetImpact(2); DeviceManager.ImpactOccured(); DeviceManager.PrepareVibrateGenerator();"
        "DeviceManager.ReleaseVibrateGenerator(); DeviceManager.OpenAPPSettingPannel();"
        "DeviceManager.OpenSettingPannel()");
}

TEST_F(GameConfigBindingTest, TrackingCallbackIsCalledOnceAndItsErrorsAreLogged) {
    run("calls = {}; DeviceManager.GetTrackingPermissions(function(s) calls[#calls + 1] = s end)");
    // The callback has already run when the chunk ends, so its single entry can be read without a
    // step.
    EXPECT_EQ(eval<int>("#calls"), 1);
    EXPECT_EQ(eval<int>("calls[1]"), 0);
    // Both an explicit nil and a missing argument have to be accepted as no callback.
    run("DeviceManager.GetTrackingPermissions(nil); DeviceManager.GetTrackingPermissions()");
    run("DeviceManager.GetTrackingPermissions(function() error('script fault') end)");
    // The fault inside the callback ends up in the log at Exception level, with the script's own
    // message.
    EXPECT_TRUE(log.contains(LogLevel::Exception, "script fault"));
}

TEST_F(GameConfigBindingTest, ComponentsCanBeAddedByName) {
    run("go = SceneObject.new('Boot'); cfg = go:AddComponent('GameConfig'); dm = "
        "go:AddComponent('DeviceManager');"
        "pm = go:AddComponent('PlatformManager'); reg = go:AddComponent('CxPerformanceReg')");
    // One expression covers all four components, so a single name that cannot be resolved makes it
    // true and fails the check.
    EXPECT_FALSE(eval<bool>("cfg == nil or dm == nil or pm == nil or reg == nil"));
    EXPECT_EQ(eval<int>("GameConfig.PerformanceLevel"), 0);  // the probe ran on Windows
    // Targets takes a plain Lua table of scene objects; reading its length back shows that the
    // list made the trip both ways.
    run("other = SceneObject.new('Tree'); reg.Targets = {other}; reg.MiddleCount = 1");
    EXPECT_EQ(eval<int>("#reg.Targets"), 1);
    EXPECT_EQ(eval<int>("reg.MiddleCount"), 1);
}

}  // namespace
}  // namespace fern::host::test
