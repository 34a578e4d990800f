// Adding a message to the error reporter's full batch. A flood of errors (one per frame from a broken
// script, or many from a worker) lands here, so each add must stay far below a frame's budget: the aim is
// under 20 microseconds, formatting, the duplicate check, the cut and the log line included.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>

#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "host/bridge/CatchException.h"

namespace {

using fern::host::CatchException;

// A typical script error: a message and a traceback of a dozen frames.
std::string stackOf(int n) {
    std::string text = "GameScripts/battle/army.lua:" + std::to_string(n) + ": attempt to index a nil value";
    text += "\nstack traceback:";
    for (int i = 0; i < 12; ++i)
        text += "\n\tGameScripts/battle/frame" + std::to_string(i) + ".lua:" + std::to_string(10 * i) +
                ": in function 'step'";
    return text;
}

// An engine in a folder of its own with one reporter, the log kept off standard error.
class Fixture {
public:
    Fixture()
        : dir_(std::filesystem::temp_directory_path() /
               ("fern-bench-reporting-" + std::to_string(::getpid()))) {
        fern::Log::setStderr(false);
        std::filesystem::create_directories(dir_ / "Data");
        CatchException::setClock([this] { return now++; });
        engine_ = std::make_unique<fern::Engine>(
            dir_, fern::Settings(fern::Settings::Values{{"crash_log_url", ""}}));
        reporter = CatchException::Instance();
    }
    ~Fixture() {
        engine_.reset();
        CatchException::setClock({});
        std::filesystem::remove_all(dir_);
        fern::Log::setStderr(true);
    }

    void fill() {
        for (int i = static_cast<int>(reporter->batch().size()); i < CatchException::MAX_ERROR_COUNT; ++i)
            reporter->SendLuaError(stackOf(1000000 + next++));
    }

    CatchException* reporter = nullptr;
    std::int64_t now = 1700000000000;
    int next = 0;

private:
    std::filesystem::path dir_;
    std::unique_ptr<fern::Engine> engine_;
};

// The flood case: the error is in the batch already and is dropped.
void BM_AddDuplicateToFullBatch(benchmark::State& state) {
    Fixture f;
    f.fill();
    std::string again = stackOf(1000000);
    for (auto _ : state)
        f.reporter->SendLuaError(again);
    if (f.reporter->batch().size() != CatchException::MAX_ERROR_COUNT)
        state.SkipWithError("the batch changed");
}
BENCHMARK(BM_AddDuplicateToFullBatch);

// A new error on a full batch: added, then the batch is cut back to 24 (refilled outside the timing).
void BM_AddNewToFullBatch(benchmark::State& state) {
    Fixture f;
    std::string message = stackOf(0);
    for (auto _ : state) {
        state.PauseTiming();
        f.fill();
        message = stackOf(f.next++);
        state.ResumeTiming();
        f.reporter->SendLuaError(message);
    }
}
BENCHMARK(BM_AddNewToFullBatch);

}  // namespace

BENCHMARK_MAIN();
