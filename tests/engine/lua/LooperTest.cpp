/*
 * Runs a real engine with a component that drives a Lua state, and checks that scripts see the
 * frames. The script counts its callbacks in globals, the engine is stepped four times at half
 * speed, and the globals are then read back through the C API. The state is started and the
 * script's listeners are added before the first step, so no frame is missed.
 */
#include <gtest/gtest.h>

#include <string>

#include "engine/core/Engine.h"
#include "engine/core/SceneObject.h"
#include "engine/lua/LuaLooper.h"
#include "support/LuaChunks.h"
#include "support/TempDir.h"

namespace fern::lua::test {
namespace {

TEST(LuaLooperTest, DrivesTheRuntimeEveryFrame) {
    fern::test::TempDir app;
    Engine engine(app.path());
    LuaState lua;
    lua.loader().addSearchFolder(std::string(FERN_SOURCE_DIR) + "/demo/GameScripts");
    lua.start();
    lua.doString(
        "updates, fixed, late, ends, lastDt, lastUnscaled = 0, 0, 0, 0, 0, 0\n"
        "UpdateBeat:Add(function(dt, u) updates = updates + 1 lastDt, lastUnscaled = dt, u end)\n"
        "FixedUpdateBeat:Add(function() fixed = fixed + 1 end)\n"
        "LateUpdateBeat:Add(function() late = late + 1 end)\n"
        "StartCoroutine(function() while true do WaitForEndOfFrame() ends = ends + 1 end end)\n"
        "waited = false\n"
        "StartCoroutine(function() WaitForSeconds(0.1) waited = true end)");
    SceneObject* host = SceneObject::create("LuaHost");
    auto* looper = host->addComponent<LuaLooper>();
    looper->setState(lua);
    ASSERT_TRUE(looper->hasState());

    engine.time().setTimeScale(0.5f);
    for (int i = 0; i < 4; ++i)
        engine.step(0.1);
    lua_State* L = lua.get();
    // Reads a global as a number and pops it again. A value that is not a number would read as 0.
    auto number = [L](const char* name) {
        lua_getglobal(L, name);
        double v = lua_tonumber(L, -1);
        lua_pop(L, 1);
        return v;
    };
    EXPECT_EQ(number("updates"), 4);
    EXPECT_EQ(number("late"), 4);
    EXPECT_EQ(number("ends"), 4);
    // How many fixed updates fit into 0.2 scaled seconds depends on the fixed step length, which
    // is not set here, so the test asks for at least one.
    EXPECT_GT(number("fixed"), 0);
    EXPECT_NEAR(number("lastDt"), 0.05, 1e-6);  // scaled
    EXPECT_NEAR(number("lastUnscaled"), 0.1, 1e-6);
    lua_getglobal(L, "waited");
    EXPECT_TRUE(lua_toboolean(L, -1));  // 4 frames of 0.05 scaled seconds
    lua_pop(L, 1);
}

}  // namespace
}  // namespace fern::lua::test
