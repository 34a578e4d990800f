// Hot reload latency: from a script file written on disk to its new function answering through a module
// table the state already holds (the watcher's look, the reload, the in-place refresh). In a running game the
// reload happens at the start of the next frame, so a frame's time comes on top.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "engine/lua/LuaState.h"
#include "engine/lua/ScriptReloader.h"

namespace {

void BM_ReloadAfterWrite(benchmark::State& state) {
    std::filesystem::path folder =
        std::filesystem::temp_directory_path() / ("fern-reload-bench-" + std::to_string(getpid()));
    std::filesystem::create_directories(folder);
    auto write = [&](int version) {
        std::ofstream(folder / "Probe.lua") << "local M = {}\nfunction M.value() return " << version
                                            << " end\nreturn M\n";
    };
    write(0);
    fern::lua::LuaState lua;
    lua.loader().addSearchFolder(folder);
    lua.doString("probe = require 'Probe'");
    fern::lua::ScriptReloader reloader(lua);
    int version = 0;
    for (auto _ : state) {
        write(++version);
        while (reloader.poll() == 0) {
        }
    }
    lua.doString("assert(probe.value() == " + std::to_string(version) + ")");
    std::filesystem::remove_all(folder);
}
BENCHMARK(BM_ReloadAfterWrite)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
