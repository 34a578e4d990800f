#pragma once

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "engine/lua/LuaApi.h"

namespace fern::host {

// The runtime's Lua profiler: a sampling profiler over the Lua debug hook. Every `period` virtual machine
// instructions the hook counts the running function's source line. The module works on the Lua stack by
// definition; LuaManager requires it by kModuleName and calls start, print and stop with the module as the
// first argument:
//
//   start(self [, period=1000])   begins sampling (again from zero samples)
//   print(self) -> text           logs the hottest lines and returns the same text
//   stop(self)                    ends sampling; the samples stay until Clear
//
// Under LuaJIT the compiler is off while sampling (count hooks do not run in compiled code).
class LuaProfiler {
public:
    static constexpr const char* kModuleName = "profiler";
    static constexpr int kDefaultPeriod = 1000;
    static constexpr size_t kReportLines = 20;

    // Makes the module loadable with require (package.preload).
    static void Preload(lua_State* L);
    // The module's open function.
    static int Open(lua_State* L);
    // Stops sampling and forgets every sample of the state.
    static void Clear(lua_State* L);

    static bool IsRunning(lua_State* L);
    static uint64_t SampleCount(lua_State* L);
    // The hottest "source:line (function)" entries, most samples first.
    static std::vector<std::pair<std::string, uint64_t>> Hottest(lua_State* L, size_t limit);
};

}  // namespace fern::host
