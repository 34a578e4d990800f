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
#include "host/HostBindings.h"
#include "support/RenderedLua.h"

namespace fern::host::test {

// Scripts against a real engine (1000 x 500, null render device) with the engine's script API, the callback
// registry and the UI wrappers, plus an event system and an overlay canvas over the whole screen for pointer
// input. record(...) collects what handlers saw; calls() joins it with '|'.
class WrapperTest : public lua::test::RenderedLuaTest {
protected:
    void SetUp() override {
        RenderedLuaTest::SetUp();
        events = std::make_unique<EventSystem>(*engine);
        canvas = uiObject("Canvas")->addComponent<Canvas>();
        bindCallbackRegistry(L);
        bindUiWrappers(L);
        run(R"(
            calls = {}
            function record(...)
                local t = {}
                for i = 1, select("#", ...) do t[i] = tostring((select(i, ...))) end
                calls[#calls + 1] = table.concat(t, ",")
            end
        )");
    }
    void TearDown() override {
        events.reset();
        RenderedLuaTest::TearDown();
    }

    lua::LuaFunctionRef function(const std::string& code) { return eval<lua::LuaFunctionRef>(code); }
    std::string calls() { return eval<std::string>("table.concat(calls, '|')"); }
    void step(double dt = 0.25) { engine->step(dt); }

    // A UI object under `parent` (a root without one), anchored and pivoted at its centre.
    SceneObject* uiObject(const char* name, SceneObject* parent = nullptr, Vector2 size = {100, 100},
                          Vector2 position = {}) {
        SceneObject* object = SceneObject::create(name, true);
        if (parent) object->transform()->setParent(parent->transform(), false);
        object->rectTransform()->setSizeDelta(size);
        object->rectTransform()->setAnchoredPosition(position);
        return object;
    }
    SceneObject* canvasObject() { return canvas->sceneObject(); }

    // Scripted input, delivered by the event system at once (between frames, as a test may).
    void press(Vector2 at) {
        events->pointerDown(0, at);
        events->process();
    }
    void release(Vector2 at) {
        events->pointerUp(0, at);
        events->process();
    }
    void tap(Vector2 at) {
        events->pointerDown(0, at);
        events->pointerUp(0, at);
        events->process();
    }
    void drag(Vector2 from, Vector2 to) {
        events->pointerDown(0, from);
        events->pointerMove(0, to);
        events->pointerUp(0, to);
        events->process();
    }

    std::unique_ptr<EventSystem> events;
    Canvas* canvas = nullptr;
};

// The screen point of the centre of the canvas, where objects with no anchored position sit.
inline const Vector2 kScreenCentre{500, 250};

}  // namespace fern::host::test
