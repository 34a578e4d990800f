#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <memory>
#include <string>

#include "engine/core/Engine.h"
#include "engine/lua/EngineBindings.h"
#include "engine/lua/LuaFunctionRef.h"
#include "host/HostBindings.h"
#include "support/LogCapture.h"
#include "support/LuaChunks.h"
#include "support/TempDir.h"

namespace fern::host::test {

// A real engine with stepped time and a Lua state with the engine's and the registry's script API. Scripts
// reach back into the test through the global hook(...), which runs onHook with its first argument.
class RegistryTest : public lua::test::LuaTest {
protected:
    void SetUp() override {
        std::filesystem::create_directories(app / "Data");
        engine = std::make_unique<Engine>(app.path());
        lua::registerEngineBindings(L);
        bindCallbackRegistry(L);
        lua_pushlightuserdata(L, this);
        lua_pushcclosure(L, &RegistryTest::hookThunk, 1);
        lua_setglobal(L, "hook");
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
        engine.reset();
        lua.close();
    }

    lua::LuaFunctionRef function(const std::string& code) { return eval<lua::LuaFunctionRef>(code); }
    // What record(...) collected, joined with '|'.
    std::string calls() { return eval<std::string>("table.concat(calls, '|')"); }
    void step(double dt = 0.25) { engine->step(dt); }

    std::function<void(int)> onHook;
    fern::test::LogCapture log;
    fern::test::TempDir app;
    std::unique_ptr<Engine> engine;

private:
    static int hookThunk(lua_State* L) {
        auto* self = static_cast<RegistryTest*>(lua_touserdata(L, lua_upvalueindex(1)));
        int arg = static_cast<int>(luaL_optinteger(L, 1, 0));
        if (self->onHook) self->onHook(arg);
        return 0;
    }
};

}  // namespace fern::host::test
