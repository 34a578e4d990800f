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
#include "host/core/LuaManager.h"
#include "host/ui/PanelManager.h"
#include "support/RenderedLua.h"

namespace fern::host::test {
namespace {

std::string demoFile(const std::string& relative) {
    std::ifstream in(std::filesystem::path(FERN_SOURCE_DIR) / "demo" / relative);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

// The demo's panel script with the whole host script API, on a 1080 x 1920 screen, tapped through the event
// system: its attack button hops with a queue of a move up, a hold, a move back and a script callback.
class DemoHopTest : public lua::test::RenderedLuaTest {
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
        run(R"(DemoPanel = require("Demo.DemoPanel") shown = DemoPanel.Show() ~= nil)");
        ASSERT_TRUE(eval<bool>("shown"));
        frame();
    }
    void TearDown() override {
        Game::PanelManager::UnInstance();
        events.reset();
        RenderedLuaTest::TearDown();
    }
    void frame() { engine->step(0.05); }
    float buttonY() { return eval<float>("DemoPanel.panel.transform:Find('Attack').anchoredPosition.y"); }

    std::unique_ptr<EventSystem> events;
};

TEST_F(DemoHopTest, TheAttackButtonHopsAndItsCallbackComesAtTheRightFrame) {
    const float rest = buttonY();
    events->pointerDown(0, {540 - 250, 960 + 600});
    events->pointerUp(0, {540 - 250, 960 + 600});
    frame();  // the click comes before the elements tick: this frame is the queue's first tick
    ASSERT_EQ(eval<std::string>("DemoPanel.received[2]"), "attack DemoPanel");
    EXPECT_GT(buttonY(), rest);
    EXPECT_LT(buttonY(), rest + 24.0f);
    // Ticks of 0.05 s: up in two, the hold in two, back in two; the callback step runs in the tick in which
    // the move back ends, the sixth.
    for (int tick = 2; tick <= 6; ++tick) {
        EXPECT_EQ(eval<int>("DemoPanel.hops"), 0) << "tick " << tick;
        frame();
        if (tick == 2 || tick == 4) {
            EXPECT_FLOAT_EQ(buttonY(), rest + 24.0f) << "tick " << tick;
        }
    }
    EXPECT_EQ(eval<int>("DemoPanel.hops"), 1);
    EXPECT_EQ(eval<int>("DemoPanel.hopEndFrame - DemoPanel.hopStartFrame"), 5);
    EXPECT_FLOAT_EQ(buttonY(), rest);
}

}  // namespace
}  // namespace fern::host::test
