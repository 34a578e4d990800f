// Scripts write prefs from gameplay code, often several per frame: what one committed write and one read
// cost.
#include <unistd.h>

#include <filesystem>
#include <string>

#include <benchmark/benchmark.h>

#include "engine/io/Files.h"
#include "engine/io/Prefs.h"

namespace {

std::filesystem::path scratch(const std::string& name) {
    // The folder is shared by the benchmarks of this process that write files. Each removes it
    // when done, so it is created again on every call.
    auto dir = std::filesystem::temp_directory_path() / ("fern-bench-io-" + std::to_string(::getpid()));
    std::filesystem::create_directories(dir);
    return dir / name;
}

void PrefsSetInt(benchmark::State& state) {
    auto path = scratch("set.db");
    {
        // The inner scope destroys prefs before its folder is deleted.
        fern::Prefs prefs(path);
        int i = 0;
        for (auto _ : state) {
            // The keys repeat after 100 writes, for example i = 250 writes key50, so later writes
            // replace values and the store stops growing. Building the key string is part of the
            // time.
            prefs.setInt("key" + std::to_string(i % 100), i);
            ++i;
        }
    }
    std::filesystem::remove_all(path.parent_path());
}
BENCHMARK(PrefsSetInt);

void PrefsGetString(benchmark::State& state) {
    fern::Prefs prefs;
    for (int i = 0; i < 1000; ++i)
        prefs.setString("key" + std::to_string(i), "value " + std::to_string(i));
    // Built once outside the loop, so the time is that of reading a key that exists among 1,000.
    std::string key = "key500";
    for (auto _ : state)
        benchmark::DoNotOptimize(prefs.getString(key));
}
BENCHMARK(PrefsGetString);

void WriteFileAtomic(benchmark::State& state) {
    auto path = scratch("file.bin");
    std::string bytes(static_cast<std::size_t>(state.range(0)), 'x');
    for (auto _ : state)
        benchmark::DoNotOptimize(fern::writeFileAtomic(path, bytes));
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * state.range(0));
    std::filesystem::remove_all(path.parent_path());
}
// Sizes of 4,096 and 1,048,576 bytes.
BENCHMARK(WriteFileAtomic)->Arg(4 << 10)->Arg(1 << 20);

}  // namespace

BENCHMARK_MAIN();
