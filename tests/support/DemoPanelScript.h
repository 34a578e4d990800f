#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>

#include "engine/core/SceneObject.h"
#include "engine/input/EventSystem.h"
#include "engine/lua/LuaLooper.h"
#include "host/HostBindings.h"
#include "host/boot/LuaManager.h"
#include "host/ui/PanelManager.h"
#include "support/RenderedLua.h"

namespace fern::host::test {

inline std::string demoFile(const std::string& relative) {
    std::ifstream in(std::filesystem::path(FERN_SOURCE_DIR) / "demo" / relative);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

// The demo's panel script in a real state with the whole host script API, loaded from the demo's script folder
// next to the runtime's start-up files, against the demo's templates on a 1080 x 1920 screen (the canvases'
// design size, so a panel's layout units are screen pixels, centred at (540, 960)). Input goes in as pointer
// events through `events` and is delivered by the next frame. "Demo.DemoPanel" is not yet required.
class DemoPanelScriptTest : public lua::test::RenderedLuaTest {
protected:
    void SetUp() override {
        for (const char* name : {"PanelManager", "DemoPanel"})
            dir.write(std::string("Data/Resources/") + name + ".template.json",
                      demoFile(std::string("Data/Resources/") + name + ".template.json"));
        RenderedLuaTest::SetUp();
        engine->screen().setResolution(1080, 1920);
        events = std::make_unique<EventSystem>(*engine);
        lua.loader().addSearchFolder(std::filesystem::path(FERN_SOURCE_DIR) / "demo/GameScripts");
        LuaManager::OpenNativeModules(L);
        lua_settop(L, 0);
        registerHostBindings(L);
        lua.start();
        SceneObject::create("LuaLooper")->addComponent<lua::LuaLooper>()->setState(lua);
    }
    void TearDown() override {
        Game::PanelManager::UnInstance();
        events.reset();
        RenderedLuaTest::TearDown();
    }

    std::unique_ptr<EventSystem> events;
};

}  // namespace fern::host::test
