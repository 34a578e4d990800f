#pragma once

#include <memory>

#include "engine/core/Engine.h"
#include "engine/lua/EngineBindings.h"
#include "engine/render/RenderSystem.h"
#include "support/LogCapture.h"
#include "support/LuaChunks.h"
#include "support/TempDir.h"

namespace fern::lua::test {

// Scripts against a real engine with a render system on a 1000 x 500 headless screen, every engine binding
// registered. The state closes before the render system and the engine go.
class RenderedLuaTest : public LuaTest {
protected:
    void SetUp() override {
        fern::Settings settings;
        settings.set("screen_width", "1000");
        settings.set("screen_height", "500");
        engine = std::make_unique<Engine>(dir.path(), settings);
        render = std::make_unique<RenderSystem>(*engine);
        registerEngineBindings(L);
    }
    void TearDown() override {
        lua.close();
        render.reset();
        engine.reset();
    }

    fern::test::LogCapture log;
    fern::test::TempDir dir;
    std::unique_ptr<Engine> engine;
    std::unique_ptr<RenderSystem> render;
};

}  // namespace fern::lua::test
