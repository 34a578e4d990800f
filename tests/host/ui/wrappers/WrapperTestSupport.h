#pragma once

#include <gtest/gtest.h>

#include <string>

#include "engine/core/RectTransform.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Transform.h"
#include "engine/lua/LuaFunctionRef.h"
#include "host/HostBindings.h"
#include "support/RenderedLua.h"

namespace fern::host::test {

// Scripts against a real engine (1000 x 500, null render device) with the engine's script API, the callback
// registry and the UI wrappers. record(...) collects what handlers saw; calls() joins it with '|'.
class WrapperTest : public lua::test::RenderedLuaTest {
protected:
    void SetUp() override {
        RenderedLuaTest::SetUp();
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

    lua::LuaFunctionRef function(const std::string& code) { return eval<lua::LuaFunctionRef>(code); }
    std::string calls() { return eval<std::string>("table.concat(calls, '|')"); }
    void step(double dt = 0.25) { engine->step(dt); }

    // A UI object under `parent` (a root without one).
    SceneObject* uiObject(const char* name, SceneObject* parent = nullptr, Vector2 size = {100, 100}) {
        SceneObject* object = SceneObject::create(name, true);
        if (parent) object->transform()->setParent(parent->transform(), false);
        object->rectTransform()->setSizeDelta(size);
        return object;
    }
};

}  // namespace fern::host::test
