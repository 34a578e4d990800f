// A call into a script through LuaHandleNode, against the bare C API call it wraps. Every host event to a
// script goes through the node, so its bookkeeping must stay small next to the call itself.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <string>

#include "engine/lua/LuaFunctionRef.h"
#include "engine/lua/LuaState.h"
#include "host/bridge/LuaHandleNode.h"

namespace {

constexpr const char* kScript = "sink = 0  function handler(a, b, c) sink = sink + #a + #b + #c end";

const std::string kA = "OnPointerClick";
const std::string kB = "first text";
const std::string kC = "second text";

fern::lua::LuaFunctionRef handler(fern::lua::LuaState& lua) {
    lua_State* L = lua.get();
    lua.doString(kScript, "=bench");
    lua_getglobal(L, "handler");
    fern::lua::LuaFunctionRef ref(L, -1);
    lua_pop(L, 1);
    return ref;
}

void BM_RawPcall(benchmark::State& state) {
    fern::lua::LuaState lua;
    lua_State* L = lua.get();
    lua.doString(kScript, "=bench");
    lua_getglobal(L, "handler");
    int ref = luaL_ref(L, LUA_REGISTRYINDEX);
    for (auto _ : state) {
        lua_rawgeti(L, LUA_REGISTRYINDEX, ref);
        lua_pushlstring(L, kA.data(), kA.size());
        lua_pushlstring(L, kB.data(), kB.size());
        lua_pushlstring(L, kC.data(), kC.size());
        if (lua_pcall(L, 3, 0, 0) != 0) std::abort();
    }
    luaL_unref(L, LUA_REGISTRYINDEX, ref);
}
BENCHMARK(BM_RawPcall);

void BM_FunctionRefCall(benchmark::State& state) {
    fern::lua::LuaState lua;
    fern::lua::LuaFunctionRef ref = handler(lua);
    for (auto _ : state)
        ref.call(kA, kB, kC);
    ref.release();
}
BENCHMARK(BM_FunctionRefCall);

void BM_CallHandle(benchmark::State& state) {
    fern::lua::LuaState lua;
    fern::host::LuaHandleNode node;
    node.RegistHandle(handler(lua));
    for (auto _ : state)
        node.CallHandle(kA, kB, kC);
    node.UnRegistHandle();
}
BENCHMARK(BM_CallHandle);

}  // namespace

BENCHMARK_MAIN();
