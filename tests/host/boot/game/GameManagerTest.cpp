/*
 * Tests the game manager by calling it directly instead of going through the entry scene. It
 * covers the single instance, the debug starts with their map names, and the boot's behaviour when
 * resources or the main script fail. InitManager does its first part at once and the rest over the
 * following frames, so tests step the engine before they look at the script host.
 */
#include "BootFixture.h"

namespace fern::host::test {
namespace {

// Asking for the instance creates it, along with an object that is kept across scene loads;
// Valied() only reports whether there is one.
TEST_F(BootTest, InstanceMakesOnePersistentObjectAndASecondOneDestroysItself) {
    start();
    EXPECT_FALSE(GameManager::Valied());
    GameManager* first = GameManager::Instance();
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(GameManager::Instance(), first);
    EXPECT_TRUE(GameManager::Valied());
    EXPECT_EQ(first->sceneObject()->name(), "GameManager");
    EXPECT_EQ(engine->application().targetFrameRate(), 30);
    EXPECT_EQ(engine->application().sleepTimeout(), GameManager::kNeverSleep);

    // A scene that carries its own game manager loses that object.
    writeScene("Carrier",
               R"({"format": 1, "objects": [{"name": "Other", "components": [{"type": "GameManager"}]}]})");
    engine->scenes().loadScene("Carrier");
    // The frames give the load and the removal of the second manager time to happen. The object is
    // expected to vanish, not just its component.
    step(2);
    EXPECT_EQ(SceneObject::find("Other"), nullptr);
    EXPECT_EQ(GameManager::Instance(), first) << "the first instance survives the scene load";
    EXPECT_EQ(SceneObject::find("GameManager"), first->sceneObject());
}

// Modes 1 and 3 need a map name. An empty one leaves mode and map untouched and boots nothing,
// while mode 2 takes no map at all.
TEST_F(BootTest, DebugStartsNeedAMapNameWhereTheModeUsesOne) {
    struct Case {
        const char* name;
        void (*call)(GameManager&);
        int mode;
        const char* map;
        bool boots;
    } cases[] = {
        {"army, empty map", [](GameManager& m) { m.StartArmyDebug(""); }, 0, "", false},
        {"army fight, empty map", [](GameManager& m) { m.StartArmyFightDebug(""); }, 0, "", false},
        {"army", [](GameManager& m) { m.StartArmyDebug("map7"); }, 1, "map7", true},
        {"army fight", [](GameManager& m) { m.StartArmyFightDebug("arena"); }, 3, "arena", true},
        {"raid", [](GameManager& m) { m.StartRaidDebug(); }, 2, "", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        start();
        GameManager* m = GameManager::Instance();
        c.call(*m);
        EXPECT_EQ(m->DebugMode(), c.mode);
        EXPECT_EQ(m->DebugMap(), c.map);
        // Checked before any step: InitManager adds the configuration within the call itself, so
        // its presence tells whether the start was accepted.
        EXPECT_EQ(m->gameConfig() != nullptr, c.boots) << "InitManager adds the configuration";
        step(30);
        EXPECT_EQ(m->Lua() != nullptr && m->Lua()->started(), c.boots);
        // Each case needs a process without a game manager, so the engine and the state that
        // outlives it are cleared before the next start().
        engine.reset();
        Game::DataConfigManager::DestroyInstance();
        native::resetEngineForTests();
    }
}

TEST_F(BootTest, ResourcesNotReadyLeaveTheScriptHostStopped) {
    // Outside edit-resource mode the resource manager needs a files manifest; this application has none.
    start({{"edit_resources", "0"}});
    GameManager* m = GameManager::Instance();
    m->InitManager();
    step(30);
    ASSERT_NE(m->ResManager(), nullptr);
    // Called by hand once the managers exist. It logs the failure and returns without starting the
    // script host.
    m->OnResourceReady();
    EXPECT_EQ(logCount("Resource Ready Failed"), 1u);
    EXPECT_FALSE(m->Lua()->started());
}

TEST_F(BootTest, AFailingMainScriptIsLoggedAndTheApplicationStaysUp) {
    // Replaces the script SetUp wrote. This has to come before the boot, which reads the file.
    app.write("GameScripts/GameMain.lua", "error('main script broke')");
    bootFromMain();
    ASSERT_NE(manager(), nullptr);
    // At least one entry, since the same error text may be logged at more than one level of the
    // boot.
    EXPECT_GE(logCount("main script broke"), 1u);
    EXPECT_NE(manager()->LoadPanelObj(), nullptr) << "the loading screen stays";
}

TEST_F(BootTest, ClearMemoryRunsBeforeAndAfterTheScriptHostExists) {
    start();
    GameManager* m = GameManager::Instance();
    m->ClearMemory();  // no script host yet: only the engine's sweep
    m->InitManager();
    step(30);
    ASSERT_TRUE(m->Lua()->started());
    // Leaves a thousand small tables unreachable, enough for the drop to show in lua_gc's count,
    // which is in kilobytes.
    doString("garbage = {} for i = 1, 1000 do garbage[i] = {i} end garbage = nil");
    lua_State* L = m->Lua()->luaState();
    int before = lua_gc(L, LUA_GCCOUNT, 0);
    m->ClearMemory();
    EXPECT_LT(lua_gc(L, LUA_GCCOUNT, 0), before);
}

}  // namespace
}  // namespace fern::host::test
