/*
 * Covers what happens when a scene with an entry component opens. If a script asked for a scene
 * through StartScene, the entry hands the scene's name to the stored callback; if nobody waits,
 * the entry's type and map decide whether a debug boot starts. A map design scene takes the second
 * way with a map name derived from its asset name. Tests that loop over cases build a new engine
 * for each, as a manager left from the case before would change the result.
 */
#include "BootFixture.h"
#include "host/boot/MapEditor.h"

namespace fern::host::test {
namespace {

// Builds a scene with one object that carries a SceneEnter component. In nlohmann's brace syntax a
// list of pairs that start with a string becomes an object, and the additional braces around it
// make the array.
std::string sceneWithEntry(const std::string& sceneName, int type, const std::string& debugMap) {
    nlohmann::json enter = {
        {"type", "SceneEnter"}, {"sceneName", sceneName}, {"m_type", type}, {"debugMap", debugMap}};
    nlohmann::json scene = {{"format", 1}, {"objects", {{{"name", "Entry"}, {"components", {enter}}}}}};
    return scene.dump();
}

// The manager keeps a single callback, so the second StartScene call replaces the first.
TEST_F(BootTest, TheSceneAScriptAskedForCallsItsCallbackOnce) {
    writeScene("Town", sceneWithEntry("Town", 0, ""));
    writeScene("Field", sceneWithEntry("Field", 0, ""));
    bootFromMain();
    ASSERT_TRUE(manager()->Lua()->started());
    doString(R"(
        entered = {}
        GameManager.Instance:StartScene("Town", function(name) entered[#entered + 1] = "first " .. name end)
        -- Replaces the first callback, which is never called.
        GameManager.Instance:StartScene("Town", function(name) entered[#entered + 1] = name end)
    )");
    step(3);
    EXPECT_EQ(engine->scenes().activeSceneName(), "Town");
    doString("assert(#entered == 1 and entered[1] == 'Town', table.concat(entered, ','))");

    // A later scene entry finds no callback; the manager is not booted again either.
    engine->scenes().loadScene("Field");
    step(3);
    EXPECT_EQ(engine->scenes().activeSceneName(), "Field");
    doString("assert(#entered == 1, table.concat(entered, ','))");
    // False means that no callback was waiting: the one for Town was dropped when it was called.
    EXPECT_FALSE(manager()->OnSceneEnter("Field"));
    EXPECT_EQ(manager()->DebugMode(), 0);
}

// The callback is not bound to the scene it was given for. Plain has no entry to report it, so it
// waits until Town's entry takes it, and it receives the name "Town" rather than "Plain".
TEST_F(BootTest, ACallbackStaysStoredAcrossAScenesWithoutEntry) {
    writeScene("Plain", R"({"format": 1, "objects": [{"name": "Nothing"}]})");
    writeScene("Town", sceneWithEntry("Town", 0, ""));
    bootFromMain();
    doString(R"(
        entered = {}
        GameManager.Instance:StartScene("Plain", function(name) entered[#entered + 1] = name end)
    )");
    step(3);
    doString("assert(#entered == 0)");
    engine->scenes().loadScene("Town");
    step(3);
    doString("assert(#entered == 1 and entered[1] == 'Town', table.concat(entered, ','))");
}

// Type 1 boots only with a map, type 2 without one. Types 0 and 3 boot nothing even when a map is
// given, so the entry's type 3 does not lead to the manager's debug mode 3.
TEST_F(BootTest, ASceneOpenedDirectlyBootsInItsDebugMode) {
    struct Case {
        int type;
        const char* map;
        int mode;
        bool boots;
    } cases[] = {{1, "", 0, false},
                 {1, "map3", 1, true},
                 {2, "", 2, true},
                 {0, "map3", 0, false},
                 {3, "map3", 0, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE("m_type " + std::to_string(c.type) + " debugMap '" + c.map + "'");
        start();
        writeScene("Debug", sceneWithEntry("Debug", c.type, c.map));
        std::string error;
        ASSERT_TRUE(engine->scenes().loadSceneImmediate("Debug", &error)) << error;
        step(30);
        GameManager* m = manager();
        ASSERT_NE(m, nullptr) << "the entry asks for the instance, which makes it";
        EXPECT_EQ(m->DebugMode(), c.mode);
        // Only a type 1 boot passes its map on; in the other cases the manager's map stays empty.
        EXPECT_EQ(m->DebugMap(), c.boots && c.type == 1 ? c.map : "");
        EXPECT_EQ(m->Lua() != nullptr && m->Lua()->started(), c.boots);
        if (c.boots) {
            // The script copied the mode while it ran, so this also shows that the mode was set
            // before the scripts started.
            EXPECT_EQ(global<int>("GameMain", "debugMode"), c.mode) << "scripts read the mode";
        }
        // The engine goes first, then the state that outlives it, so the next case finds no
        // manager and its entry has to make one.
        engine.reset();
        Game::DataConfigManager::DestroyInstance();
        native::resetEngineForTests();
    }
}

TEST_F(BootTest, AMapDesignSceneBootsArmyDebugOnItsMapAndStaysAtTheOrigin) {
    // The ending is removed repeatedly, not just once: "a.asset.asset" gives "a".
    EXPECT_EQ(MapEditor::MapName("map_12.asset"), "map_12");
    EXPECT_EQ(MapEditor::MapName("a.asset.asset"), "a");
    struct Case {
        const char* assets;
        int mode;
        const char* map;
    } cases[] = {{"map_12.asset", 1, "map_12"}, {"", 0, ""}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string("AssetsName '") + c.assets + "'");
        start();
        nlohmann::json editor = {{"type", "MapEditor"}, {"AssetsName", c.assets}, {"runType", "debugMap"}};
        // Position and scale deliberately differ from the defaults, so the checks at the end can
        // tell that they were reset.
        nlohmann::json transform = {{"type", "Transform"}, {"localPosition", {3, 4, 5}}, {"localScale", {2, 2, 2}}};
        nlohmann::json scene = {{"format", 1},
                                {"objects", {{{"name", "Editor"}, {"components", {transform, editor}}}}}};
        writeScene("Design", scene.dump());
        std::string error;
        ASSERT_TRUE(engine->scenes().loadSceneImmediate("Design", &error)) << error;
        step(30);
        // Instance() instead of manager(): the case with an empty asset name may have made no
        // manager, and a new one reads as mode 0 with no map.
        GameManager* m = GameManager::Instance();
        EXPECT_EQ(m->DebugMode(), c.mode);
        EXPECT_EQ(m->DebugMap(), c.map);
        SceneObject* object = SceneObject::find("Editor");
        ASSERT_TRUE(object);
        // The scene file said 3 for x and 2 for the scale; after the boot the object stands at 0
        // with scale 1.
        EXPECT_EQ(object->transform()->position().x, 0.0f);
        EXPECT_EQ(object->transform()->localScale().y, 1.0f);
        engine.reset();
        Game::DataConfigManager::DestroyInstance();
        native::resetEngineForTests();
    }
}

}  // namespace
}  // namespace fern::host::test
