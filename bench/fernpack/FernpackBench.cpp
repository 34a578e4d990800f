/*
 * Times a complete resource build over a generated source tree in the temporary directory.
 * SourceFolder writes the tree before the timed loop and deletes it when the benchmark function
 * returns. Each iteration runs buildResources with the same options into the same output folder,
 * which the loop does not clear between builds. That folder lies under the same root as the
 * sources, so the one deletion covers both.
 */
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <random>
#include <string>

#include "ResourceBuild.h"

namespace {

namespace fs = std::filesystem;

// A published set of the size the update benchmark downloads: 200 plain files of 100 KB, plus a script
// folder of 100 small scripts that go into the enciphered script bundle.
class SourceFolder {
public:
    // The process id keeps benchmarks running at the same time apart; the removal clears what an
    // earlier process with the same id may have left.
    SourceFolder() : root_(fs::temp_directory_path() / ("fernpack-bench-" + std::to_string(::getpid()))) {
        fs::remove_all(root_);
        // The fixed seed gives the same bytes in every run.
        std::mt19937 random(7);
        std::string block(100 * 1024, '\0');
        for (int i = 0; i < 200; ++i) {
            for (char& c : block)
                c = static_cast<char>(random());
            // Twenty files go to each folder: i = 45 becomes pack2/file45.bytes.
            write("src/files/pack" + std::to_string(i / 20) + "/file" + std::to_string(i) + ".bytes", block);
        }
        for (int i = 0; i < 100; ++i)
            write("src/GameScripts/Module" + std::to_string(i) + ".lua",
                  std::string(2000, 'x') + "\nreturn " + std::to_string(i) + "\n");
    }
    ~SourceFolder() { fs::remove_all(root_); }

    fs::path operator/(const std::string& relative) const { return root_ / relative; }

private:
    void write(const std::string& relative, const std::string& bytes) {
        fs::path path = root_ / relative;
        fs::create_directories(path.parent_path());
        std::ofstream(path, std::ios::binary) << bytes;
    }

    fs::path root_;
};

void BM_BuildTwentyMegabytes(benchmark::State& state) {
    SourceFolder folder;
    fern::tools::BuildOptions options;
    options.source = folder / "src";
    options.out = folder / "out";
    options.appVersion = "1.0.0";
    options.platform = "linux";
    options.timeString = "bench";
    options.xxteaKey = "fernBench1";
    for (auto _ : state) {
        fern::tools::BuildResult result;
        std::string error;
        if (!fern::tools::buildResources(options, result, error)) state.SkipWithError(error.c_str());
        benchmark::DoNotOptimize(result.hash);
    }
    // Counts the plain files only, 20,480,000 bytes per build; the scripts, about 2 KB each, are
    // left out.
    state.SetBytesProcessed(state.iterations() * 200 * 100 * 1024);
}
BENCHMARK(BM_BuildTwentyMegabytes)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
