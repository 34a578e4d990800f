#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "engine/core/RectTransform.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Transform.h"
#include "engine/input/EventSystem.h"
#include "engine/lua/LuaFunctionRef.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "host/HostBindings.h"
#include "support/RenderedLua.h"

namespace fern::host::test {

// Scripts against a real engine (1000 x 500, null render device) with the engine's and the host's script
// API, an event system with scripted pointer input, and an overlay canvas over the screen. record(...) in
// Lua collects what handlers saw; calls() joins it with '|'.
class InputTest : public lua::test::RenderedLuaTest {
protected:
    void SetUp() override {
        RenderedLuaTest::SetUp();
        events = std::make_unique<EventSystem>(*engine);
        canvas = SceneObject::create("Canvas", true)->addComponent<Canvas>();
        registerHostBindings(L);
        run(R"(
            calls = {}
            function record(...)
                local t = {}
                for i = 1, select("#", ...) do
                    local v = select(i, ...)
                    t[i] = type(v) == "number" and string.format("%g", v) or
                           type(v) == "string" and v or type(v)
                end
                calls[#calls + 1] = table.concat(t, ",")
            end
        )");
    }
    void TearDown() override {
        events.reset();
        RenderedLuaTest::TearDown();
    }

    std::string calls() { return eval<std::string>("table.concat(calls, '|')"); }
    void clearCalls() { run("calls = {}"); }
    void step(double dt = 0.25) { engine->step(dt); }

    // A UI element with an image (so pointers find it) on the canvas, centred on the screen unless moved.
    SceneObject* element(const char* name, Vector2 size, Vector2 position = {}) {
        SceneObject* object = SceneObject::create(name, true);
        object->transform()->setParent(canvas->sceneObject()->transform(), false);
        object->rectTransform()->setSizeDelta(size);
        object->rectTransform()->setAnchoredPosition(position);
        object->addComponent<Image>();
        return object;
    }

    void down(Vector2 at, int id = 0) {
        events->pointerDown(id, at);
        events->process();
    }
    void move(Vector2 at, int id = 0) {
        events->pointerMove(id, at);
        events->process();
    }
    void up(Vector2 at, int id = 0) {
        events->pointerUp(id, at);
        events->process();
    }

    std::unique_ptr<EventSystem> events;
    Canvas* canvas = nullptr;
};

}  // namespace fern::host::test
