/*
 * Looks at the game manager from the script side: which members scripts can read and call, and
 * which boot steps stay hidden from them. The checks are Lua asserts run through doString, which
 * turns a script error into a test failure.
 */
#include "BootFixture.h"

namespace fern::host::test {
namespace {

TEST_F(BootTest, ScriptsSeeTheGameManagerByItsNames) {
    // The size is set through the settings and must come back as ScreenWidth and ScreenHeight.
    bootFromMain({{"screen_width", "720"}, {"screen_height", "1280"}});
    ASSERT_TRUE(manager()->Lua()->started());
    // Valied is read as a property, without a call. DestoryAllStatic takes effect immediately, so
    // the script sees the object as null in the same run, with no frame in between.
    doString(R"(
        local gm = GameManager.Instance
        assert(GameManager.Valied == true)
        assert(gm == GameManager.Instance, "one instance, one userdata")
        assert(gm.DebugMode == 0 and gm.DebugMap == "")
        assert(gm.ScreenWidth == 720 and gm.ScreenHeight == 1280, gm.ScreenWidth .. "x" .. gm.ScreenHeight)
        assert(gm.AppPlatform == 13, "linux player " .. tostring(gm.AppPlatform))
        assert(not IsNull(gm.GameConfig) and not IsNull(gm.Lua) and not IsNull(gm.ResManager))
        assert(not IsNull(gm.DeviceManager) and gm.DataConfigManager ~= nil)
        assert(gm.Lua == gm.sceneObject:GetComponent("LuaManager"))
        assert(gm.LoadPanelObj.name ~= nil)
        gm:SetDebuger(true, false)
        gm:ClearMemory()
        gm:AstarScan()

        local kept = SceneObject.new("kept")
        kept:AddComponent("StaticObjects")
        StaticObjects.DestoryAllStatic()
        assert(IsNull(kept), "destroyed at once")
    )");
}

TEST_F(BootTest, ScriptsCannotReachTheBootSteps) {
    bootFromMain();
    // Reading an unknown member may raise an error or give nil, so pcall is used and either result
    // counts as hidden. LoadPanel is on the list although LoadPanelObj is open to scripts.
    doString(R"(
        local gm = GameManager.Instance
        for _, name in ipairs({"InitManager", "_initManagers", "OnResourceReady", "OnSceneEnter",
                               "StartArmyDebug", "StartRaidDebug", "StartArmyFightDebug", "LoadPanel"}) do
            local ok, value = pcall(function() return gm[name] end)
            assert(not ok or value == nil, name .. " is visible")
        end
    )");
}

}  // namespace
}  // namespace fern::host::test
