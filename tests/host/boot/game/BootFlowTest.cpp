/*
 * Follows the whole boot from the entry scene and checks where it ends in each resource mode. With
 * edit resources on, the boot runs through to the main script inside the first scene; with it off,
 * it loads the update scene and stops there. The last test starts a debug mode on top of a
 * finished boot.
 */
#include "BootFixture.h"
#include "host/boot/GameLoadPanel.h"
#include "host/update/ResourceManager.h"

namespace fern::host::test {
namespace {

// The main script's own globals prove that it ran, once and in mode 0. The scene list is compared
// as a whole, so any further load would fail the test.
TEST_F(BootTest, EditResourceBootRunsTheMainScriptWithoutTheUpdateScene) {
    bootFromMain();
    GameManager* m = manager();
    ASSERT_NE(m, nullptr);
    ASSERT_NE(m->Lua(), nullptr);
    ASSERT_TRUE(m->Lua()->started());
    EXPECT_EQ(global<int>("GameMain", "runs"), 1);
    EXPECT_EQ(global<int>("GameMain", "debugMode"), 0);
    EXPECT_EQ(scenesLoaded, std::vector<std::string>{"Main"})
        << "no scene after Main, the update scene least of all";
    EXPECT_EQ(engine->scenes().activeSceneName(), "Main");

    // Every manager on the game manager's own object, each once.
    SceneObject* own = m->sceneObject();
    // Exact counts instead of null checks, because a boot step that ran twice would add a second
    // component.
    EXPECT_EQ(componentCount<GameConfig>(own), 1u);
    EXPECT_EQ(componentCount<LuaManager>(own), 1u);
    EXPECT_EQ(componentCount<Game::ResourceManager>(own), 1u);
    EXPECT_EQ(componentCount<DeviceManager>(own), 1u);
    EXPECT_NE(m->dataConfigManager(), nullptr);
    EXPECT_EQ(m->ResManager()->sceneObject(), own);

    // The loading screen: the background template shown as the panel "GameLoadPanel".
    SceneObject* panel = m->LoadPanelObj();
    ASSERT_NE(panel, nullptr);
    EXPECT_NE(panel->getComponent<Game::GameLoadPanel>(), nullptr);
    // LoadPanel() returns a more general type, so it is cast before being compared with the
    // component found on the panel object.
    EXPECT_EQ(objectCast<Game::GameLoadPanel>(m->LoadPanel()), panel->getComponent<Game::GameLoadPanel>());

    // The boot's log: the device facts between two rules, then the resource step.
    const std::string rule(68, '=');
    EXPECT_EQ(logCount(rule), 2u);
    EXPECT_EQ(logCount("GameMain:"), 1u);
    EXPECT_EQ(logCount("Screen Size:1080 x 1920"), 1u);
    EXPECT_EQ(logCount("OnResourceReady"), 2u) << "the step's own line and its time stamp";
    EXPECT_EQ(engine->application().targetFrameRate(), 30);
    EXPECT_TRUE(CatchException::Instance() != nullptr) << "GameMain installs the error reporter";
}

TEST_F(BootTest, NormalBootLoadsTheUpdateSceneAndWaitsForIt) {
    // The fixture sets edit_resources to "1"; this override comes later and wins.
    bootFromMain({{"edit_resources", "0"}});
    GameManager* m = manager();
    ASSERT_NE(m, nullptr);
    ASSERT_EQ(scenesLoaded, (std::vector<std::string>{"Main", "Update"}));
    EXPECT_EQ(logCount("OnResourceReady"), 0u);
    // The script host component already exists at this point but has not been started, so no
    // script has run.
    ASSERT_NE(m->Lua(), nullptr);
    EXPECT_FALSE(m->Lua()->started()) << "the update flow has not reported";
    EXPECT_EQ(m->sceneObject()->name(), "GameManager") << "the manager survived the scene load";
    EXPECT_NE(m->LoadPanelObj(), nullptr) << "the loading screen survives it too";
}

TEST_F(BootTest, ARaidDebugStartAfterABootReloadsTheLanguageButMakesNoSecondScriptHost) {
    bootFromMain();
    GameManager* m = manager();
    ASSERT_TRUE(m->Lua()->started());
    // Taken as a baseline, because the debug start is expected to log further loads on top of
    // those of the boot.
    const size_t loads = logCount("LoadLanguage finished");
    ASSERT_GE(loads, 1u);

    m->StartRaidDebug();
    step(30);
    EXPECT_EQ(m->DebugMode(), 2);
    EXPECT_GT(logCount("LoadLanguage finished"), loads);
    EXPECT_EQ(componentCount<LuaManager>(m->sceneObject()), 1u);
    EXPECT_EQ(componentCount<GameConfig>(m->sceneObject()), 1u);
    // A second run in the same Lua state would have raised the count to 2.
    EXPECT_EQ(global<int>("GameMain", "runs"), 1) << "the main script ran once";
}

}  // namespace
}  // namespace fern::host::test
