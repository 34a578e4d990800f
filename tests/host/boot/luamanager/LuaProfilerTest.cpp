/*
 * Runs a busy Lua script with the profiler attached and again after detaching it, checking that
 * samples appear only in between and that the JIT is on afterwards.
 */
#include "LuaManagerFixture.h"
#include "host/core/LuaProfiler.h"

namespace fern::host::test {
namespace {

TEST_F(LuaManagerTest, ProfilerSamplesPrintsAndStops) {
    // The jit script also passes on a Lua without a jit table; the loop of 200000 rounds keeps
    // busy running long enough to be sampled.
    place(Source::Loose,
          withRuntime({{"GameMain", "x = 1"},
                       {"jit", "jitOn = (jit == nil) or jit.status()"},
                       {"busy", "local s = 0\nfor i = 1, 200000 do s = s + i % 7 end\nbusyResult = s"}}));
    boot(Source::Loose);
    manager->PrintProfiler();  // before the start: nothing happens
    manager->StartLua();
    lua_State* L = manager->luaState();

    manager->AttachProfiler();
    EXPECT_TRUE(LuaProfiler::IsRunning(L));
    manager->DoFile("busy");
    EXPECT_GT(LuaProfiler::SampleCount(L), 0u);
    auto hottest = LuaProfiler::Hottest(L, 1);
    ASSERT_EQ(hottest.size(), 1u);
    EXPECT_NE(hottest[0].first.find("busy"), std::string::npos) << hottest[0].first;

    manager->PrintProfiler();
    EXPECT_TRUE(log.contains(LogLevel::Info, "profiler: "));
    manager->DetachProfiler();
    EXPECT_FALSE(LuaProfiler::IsRunning(L));
    // Detaching also drops the samples already taken, so the zero after the next run shows that
    // nothing new was added.
    EXPECT_EQ(LuaProfiler::SampleCount(L), 0u);
    manager->DoFile("busy");
    EXPECT_EQ(LuaProfiler::SampleCount(L), 0u);
    manager->DoFile("jit");
    EXPECT_TRUE(global<bool>("jitOn"));
}

}  // namespace
}  // namespace fern::host::test
