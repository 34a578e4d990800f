#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/ComponentRegistry.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/lua/Class.h"
#include "engine/lua/EngineBindings.h"
#include "engine/lua/LuaState.h"
#include "engine/math/Vector3.h"
#include "support/LogCapture.h"
#include "support/LuaChunks.h"
#include "support/TempDir.h"

namespace fern::lua::test {

// A script-visible component of the tests' own, registered and bound like a game's class.
class Spinner : public Component {
public:
    FERN_OBJECT(Spinner, Component)
    float speed = 1.0f;
};

inline void registerSpinner(lua_State* L) {
    ComponentRegistry::add<Spinner>("Test.Spinner").field("speed", &Spinner::speed);
    Class<Spinner>(L, "Test.Spinner").base<Component>().field("speed", &Spinner::speed);
}

// A real engine on a temporary application folder and a Lua state with the engine's script API. Tests
// write the folder's files in prepare(), step frames with exact deltas and run Lua chunks.
class BindingsTest : public LuaTest {
protected:
    void SetUp() override {
        std::filesystem::create_directories(app / "Data");
        prepare(app);
        engine = std::make_unique<Engine>(app.path(), settings());
        registerEngineBindings(L);
        registerSpinner(L);
        // The class a value crossed as, from its tostring ("name (Class)").
        run("function classOf(v) return (tostring(v):match('%((%w+)%)$')) end");
    }
    void TearDown() override {
        engine.reset();
        // Closed here so that whatever its finalisers log is still captured and the folder still exists.
        lua.close();
    }

    virtual void prepare(const fern::test::TempDir&) {}
    virtual Settings settings() const { return {}; }

    void step(double dt = 0.1) { engine->step(dt); }

    fern::test::LogCapture log;
    fern::test::TempDir app;
    std::unique_ptr<Engine> engine;
};

inline void expectNear(const Vector3& actual, const Vector3& expected, const std::string& what) {
    EXPECT_NEAR(actual.x, expected.x, 1e-4f) << what;
    EXPECT_NEAR(actual.y, expected.y, 1e-4f) << what;
    EXPECT_NEAR(actual.z, expected.z, 1e-4f) << what;
}

}  // namespace fern::lua::test
