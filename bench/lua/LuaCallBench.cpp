// C++ -> Lua calls through LuaFunctionRef next to a raw lua_pcall of the same function, with 0 and 3
// arguments. The goal is LuaFunctionRef within 1.5x of the raw call. BM_RawHandler0 is the raw call with a
// message handler pushed from the registry, as LuaFunctionRef does to capture tracebacks: it shows how much
// of the gap is the handler itself rather than the binding layer.
#include <benchmark/benchmark.h>

#include "engine/lua/LuaState.h"

namespace {

using fern::lua::LuaFunctionRef;
using fern::lua::LuaState;

struct Fixture {
    LuaState lua;
    int ref = LUA_NOREF;
    LuaFunctionRef function;

    Fixture() {
        lua.doString("counter = 0\nfunction f(a, b, c) counter = counter + 1 end");
        lua_State* L = lua.get();
        lua_getglobal(L, "f");
        function = LuaFunctionRef(L, -1);
        ref = luaL_ref(L, LUA_REGISTRYINDEX);
    }
};

void BM_RawPcall0(benchmark::State& state) {
    Fixture fx;
    lua_State* L = fx.lua.get();
    for (auto _ : state) {
        lua_rawgeti(L, LUA_REGISTRYINDEX, fx.ref);
        if (lua_pcall(L, 0, 0, 0) != 0) lua_pop(L, 1);
    }
}
BENCHMARK(BM_RawPcall0);

void BM_RawHandler0(benchmark::State& state) {
    Fixture fx;
    lua_State* L = fx.lua.get();
    lua_getglobal(L, "tostring");
    int h = luaL_ref(L, LUA_REGISTRYINDEX);
    for (auto _ : state) {
        lua_rawgeti(L, LUA_REGISTRYINDEX, h);
        lua_rawgeti(L, LUA_REGISTRYINDEX, fx.ref);
        if (lua_pcall(L, 0, 0, -2) != 0) lua_pop(L, 1);
        lua_pop(L, 1);
    }
}
BENCHMARK(BM_RawHandler0);

void BM_FunctionRef0(benchmark::State& state) {
    Fixture fx;
    for (auto _ : state)
        fx.function.call();
}
BENCHMARK(BM_FunctionRef0);

void BM_RawPcall3(benchmark::State& state) {
    Fixture fx;
    lua_State* L = fx.lua.get();
    for (auto _ : state) {
        lua_rawgeti(L, LUA_REGISTRYINDEX, fx.ref);
        lua_pushnumber(L, 1.0);
        lua_pushnumber(L, 2.5);
        lua_pushboolean(L, 1);
        if (lua_pcall(L, 3, 0, 0) != 0) lua_pop(L, 1);
    }
}
BENCHMARK(BM_RawPcall3);

void BM_FunctionRef3(benchmark::State& state) {
    Fixture fx;
    for (auto _ : state)
        fx.function.call(1, 2.5f, true);
}
BENCHMARK(BM_FunctionRef3);

}  // namespace

BENCHMARK_MAIN();
