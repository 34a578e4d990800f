/*
 * Gives boot tests a throwaway application on disk and a real engine to run it. SetUp prepares
 * files only, so a test can still replace scripts or add scenes before start() creates the engine
 * and registers the components. bootFromMain() builds on start() by loading the entry scene and
 * stepping frames, after which the helpers look into the game manager, its Lua state, the log and
 * the scene objects. Singletons and static fields outlast the engine, so TearDown resets them one
 * by one.
 */
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <nlohmann/json.hpp>
#include <sstream>
#include <string>
#include <vector>

#include "engine/core/Engine.h"
#include "engine/core/SceneObject.h"
#include "engine/io/FileWrite.h"
#include "engine/io/Prefs.h"
#include "engine/lua/Stack.h"
#include "engine/render/RenderComponents.h"
#include "engine/ui/UiComponents.h"
#include "host/bridge/CatchException.h"
#include "host/boot/AppFacade.h"
#include "host/boot/BootComponents.h"
#include "host/core/DeviceManager.h"
#include "host/core/GameConfig.h"
#include "host/boot/GameManager.h"
#include "host/boot/LuaManager.h"
#include "host/core/StaticObjects.h"
#include "host/update/DataConfigManager.h"
#include "native/Wicket.h"
#include "support/LogCapture.h"
#include "support/TempDir.h"

namespace fern::host::test {

// A copy of the demo's data folder (templates, language files, layers) in a temporary application whose
// scripts are the runtime's start-up files and a small main script, run by a real engine stepped frame by
// frame.
class BootTest : public ::testing::Test {
protected:
    // At this length the 30 frames that bootFromMain runs by default are one second of engine
    // time.
    static constexpr double kFrame = 1.0 / 30.0;

    // The `or` parts keep the table and the count if the script runs again in the same Lua state,
    // so `runs` tells how often it ran. debugMode is copied while the script runs, which shows
    // whether the mode was set before the scripts started.
    static constexpr const char* kMainScript = R"(
        GameMain = GameMain or {}
        GameMain.runs = (GameMain.runs or 0) + 1
        GameMain.debugMode = GameManager.Instance.DebugMode
    )";

    void SetUp() override {
        const std::filesystem::path demo = std::filesystem::path(FERN_SOURCE_DIR) / "demo";
        std::filesystem::copy(demo / "Data", app / "Data", std::filesystem::copy_options::recursive);
        std::filesystem::create_directories(app / "GameScripts/Runtime");
        // The start-up files are copied one by one rather than as a folder; GameMain.lua is
        // written separately, so the demo's own main script never takes part.
        for (const char* name : {"Main", "Event", "Routine"})
            std::filesystem::copy_file(demo / "GameScripts/Runtime" / (std::string(name) + ".lua"),
                                       app / "GameScripts/Runtime" / (std::string(name) + ".lua"));
        app.write("GameScripts/GameMain.lua", kMainScript);
        // A stand-in for the update scene: the flow itself is tested with the update module.
        writeScene("Update", R"({"format": 1, "objects": [{"name": "UpdateRoot"}]})");
    }

    void TearDown() override {
        // The boot's warnings and errors explain most failures.
        if (HasFailure())
            for (const auto& e : log.entries())
                if (e.level != LogLevel::Info) std::fprintf(stderr, "  log: %s\n", e.text.c_str());
        // Pending file writes are waited for first, while the engine and the temporary folder
        // still exist. The engine goes before the singletons are reset, so its objects are
        // destroyed while those are still in place.
        FileWrite::waitAll();
        engine.reset();
        AppFacade::Instance().Reset();
        Prefs::shared().deleteAll();
        Game::DataConfigManager::DestroyInstance();
        GameConfig::resetFields();
        DeviceManager::resetCache();
        LuaManager::LuaUseAB = true;
        native::resetEngineForTests();
    }

    void writeScene(const std::string& name, const std::string& json) {
        app.write("Data/Scenes/" + name + ".scene.json", json);
    }

    // The demo's settings with the servers pointed nowhere and `extra` on top.
    void start(Settings::Values extra = {}) {
        std::ifstream in(app / "Data/settings.json");
        nlohmann::json file = nlohmann::json::parse(in);
        Settings::Values values;
        for (const auto& [key, value] : file.items())
            values[key] = value.is_string() ? value.get<std::string>() : value.dump();
        values["server_url"] = "";
        values["crash_log_url"] = "";
        values["edit_resources"] = "1";
        // Applied last so that a test can override the values set just above, as
        // {"edit_resources", "0"} does to get the normal boot.
        for (auto& [k, v] : extra)
            values[k] = v;
        engine = std::make_unique<Engine>(app.path(), Settings(values));
        // Some tests call start() several times in one body, without a TearDown in between, so
        // preferences and configuration fields are cleared here as well.
        Prefs::shared().deleteAll();
        GameConfig::resetFields();
        // What the application registers before its entry scene: the engine's components, then the host's.
        registerRenderComponents();
        registerUiComponents();
        registerHostComponents();
        scenesLoaded.clear();
        // Added before any scene is loaded, so the entry scene is recorded too. The callback holds
        // `this`, which works because TearDown destroys the engine while the fixture still lives.
        engine->scenes().addLoadedListener([this](const std::string& name) { scenesLoaded.push_back(name); });
    }

    // Loads the entry scene, whose GameMain starts the boot, and runs `frames` frames.
    void bootFromMain(Settings::Values extra = {}, int frames = 30) {
        start(std::move(extra));
        std::string error;
        // A failed assertion leaves only this helper, not the test that called it, so tests check
        // manager() before they use it.
        ASSERT_TRUE(engine->scenes().loadSceneImmediate("Main", &error)) << error;
        step(frames);
    }

    void step(int frames) {
        for (int i = 0; i < frames; ++i)
            engine->step(kFrame);
    }

    // Looks without creating. GameManager::Instance() would make a manager when there is none and
    // hide that the boot did not.
    GameManager* manager() const { return GameManager::Valied() ? GameManager::_instance.get() : nullptr; }

    // Reads table.field from the game's Lua state. The manager and its script host must exist and
    // `table` must be a global table, since indexing nil raises a Lua error with no protected call
    // around it. The value is converted before the two stack slots are popped.
    template <class T>
    T global(const char* table, const char* field) {
        lua_State* L = manager()->Lua()->luaState();
        lua_getglobal(L, table);
        lua_getfield(L, -1, field);
        T value = lua::Stack<T>::get(L, -1);
        lua_pop(L, 2);
        return value;
    }

    // Runs script code in the game's Lua state. An error in it, including a failed Lua assert,
    // fails the test with Lua's own message.
    void doString(const std::string& code) {
        lua_State* L = manager()->Lua()->luaState();
        ASSERT_EQ(luaL_dostring(L, code.c_str()), 0) << lua_tostring(L, -1);
    }

    // Counts log entries that contain the text; an entry that contains it twice counts once.
    size_t logCount(const std::string& text) const {
        size_t n = 0;
        for (const auto& e : log.entries())
            if (e.text.find(text) != std::string::npos) ++n;
        return n;
    }

    template <class T>
    size_t componentCount(SceneObject* object) const {
        size_t n = 0;
        // Components already marked as destroyed can still be in the object's list, so they are
        // skipped.
        for (size_t i = 0; i < object->componentCount(); ++i)
            if (Component* c = object->componentAt(i); c && !c->isDestroyed() && c->isA<T>()) ++n;
        return n;
    }

    // Members are destroyed in reverse order, so an engine that is still alive goes before the
    // folder it reads from and before the log capture.
    fern::test::LogCapture log;
    fern::test::TempDir app;
    std::unique_ptr<Engine> engine;
    std::vector<std::string> scenesLoaded;
};

}  // namespace fern::host::test
