#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "engine/core/SceneObject.h"
#include "engine/core/Transform.h"
#include "engine/render/SkeletonData.h"
#include "host/HostBindings.h"
#include "host/actions/AnimationHelperBindings.h"
#include "support/RenderedLua.h"

namespace fern::host::test {

// A real engine (null render device) stepped in quarter seconds, a Lua state with the engine's script API,
// the callback registry and the animation helpers, and a skeleton data asset "soldier":
//   shoot 0.5 s, walk 1 s, die 0.75 s. record(...) collects what handlers saw; calls() joins it with '|'.
class AnimTest : public lua::test::RenderedLuaTest {
protected:
    void SetUp() override {
        RenderedLuaTest::SetUp();
        bindCallbackRegistry(L);
        bindAnimationHelpers(L);
        run(R"(
            calls = {}
            function record(...)
                local t = {}
                for i = 1, select("#", ...) do t[i] = tostring((select(i, ...))) end
                calls[#calls + 1] = table.concat(t, ",")
            end
        )");
        std::string error;
        soldier = SkeletonData::parse(R"({"format": 1, "animations": [
            {"name": "shoot", "duration": 0.5}, {"name": "walk", "duration": 1}, {"name": "die", "duration": 0.75}]})",
                                      "soldier", error);
        ASSERT_TRUE(soldier) << error;
    }

    std::string calls() { return eval<std::string>("table.concat(calls, '|')"); }
    void step(int frames = 1) {
        for (int i = 0; i < frames; ++i)
            engine->step(0.25);
    }
    // An object that stays inactive until `activate` (so a test can fill fields before the components wake).
    SceneObject* inactive(const char* name, bool ui = false) {
        SceneObject* object = SceneObject::create(name, ui);
        object->setActive(false);
        return object;
    }
    SceneObject* child(const char* name, SceneObject* parent) {
        SceneObject* object = SceneObject::create(name);
        object->transform()->setParent(parent->transform(), false);
        return object;
    }

    std::unique_ptr<SkeletonData> soldier;
};

}  // namespace fern::host::test
