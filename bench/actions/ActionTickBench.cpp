// The per-frame cost of running actions on their host: many eased moves on UI elements, and one queue that
// cycles through its steps. Figures are per action ticked (items processed); "allocs" counts heap
// allocations per tick of the whole set, which should be 0: a running action allocates nothing.
#include <benchmark/benchmark.h>

#include <atomic>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <new>
#include <vector>

#include "engine/core/Engine.h"
#include "engine/core/SceneObject.h"
#include "host/actions/AcCallFuncOAction.h"
#include "host/actions/AcDelayTime.h"
#include "host/actions/AcEase.h"
#include "host/actions/AcMove.h"
#include "host/actions/AcQueue.h"
#include "host/actions/AcRotate.h"
#include "host/actions/AcScale.h"
#include "host/ui/UIBaseItem.h"

// The counting operator new and delete below pair malloc with free; once GCC inlines them it sees a free of
// what it takes for a new-expression's memory and warns.
#if defined(__GNUC__) && !defined(__clang__)
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"
#endif

namespace {

std::atomic<long> allocations{0};

}  // namespace

void* operator new(std::size_t size) {
    allocations.fetch_add(1, std::memory_order_relaxed);
    if (void* p = std::malloc(size ? size : 1)) return p;
    throw std::bad_alloc();
}
void operator delete(void* p) noexcept {
    std::free(p);
}
void operator delete(void* p, std::size_t) noexcept {
    std::free(p);
}

namespace {

using namespace fern;
using namespace fern::host::Game;

std::filesystem::path benchDir() {
    return std::filesystem::temp_directory_path() / "fern-bench-actions";
}

// `count` endless eased moves, spread over 100 UI elements with count / 100 actions each, ticked as the
// elements tick them in a frame. The frame time is fixed by one engine step before the loop, so the loop
// measures the hosts and their actions only.
void BM_EasedMovesOneFrame(benchmark::State& state) {
    const int count = static_cast<int>(state.range(0));
    Engine engine(benchDir());
    auto ease = std::make_shared<AcEase::EaseOutBack>(1.70158f);
    std::vector<UIBaseItem*> hosts;
    for (int i = 0; i < 100; ++i) {
        SceneObject* o = SceneObject::create("Item", true);
        hosts.push_back(o->addComponent<UIBaseItem>());
    }
    for (int i = 0; i < count; ++i) {
        auto move = std::make_shared<AcMoveTo>(0.5f, 100.0f, 50.0f, 0.0f);
        move->setRepeat(0);
        move->SetEase(ease);
        hosts[static_cast<size_t>(i) % hosts.size()]->runAction(move);
    }
    engine.step(1.0 / 60.0);
    long before = allocations.load();
    for (auto _ : state) {
        for (UIBaseItem* host : hosts)
            host->update();
    }
    state.counters["allocs"] = benchmark::Counter(static_cast<double>(allocations.load() - before),
                                                  benchmark::Counter::kAvgIterations);
    state.SetItemsProcessed(state.iterations() * count);
}

// A queue of five steps (move, wait, scale, native callback, turn), each a few frames long, cycling without
// end on one element; one item is one tick of the queue.
void BM_QueueOfFiveStepsCycling(benchmark::State& state) {
    Engine engine(benchDir());
    SceneObject* o = SceneObject::create("Item", true);
    UIBaseItem* host = o->addComponent<UIBaseItem>();
    long calls = 0;
    auto queue = std::make_shared<AcQueue>();
    queue->addAction(std::make_shared<AcMoveTo>(0.05f, 10.0f, 0.0f, 0.0f));
    queue->addAction(std::make_shared<AcDelayTime>(0.05f));
    queue->addAction(std::make_shared<AcScaleTo>(0.05f, 2.0f, 2.0f, 1.0f));
    queue->addAction(std::make_shared<AcCallFuncOAction>([&calls](SceneObject*) { ++calls; }));
    queue->addAction(std::make_shared<AcRotateTo>(0.05f, 0.0f, 0.0f, 90.0f));
    queue->setRepeat(0);
    host->runAction(queue);
    engine.step(1.0 / 60.0);
    long before = allocations.load();
    for (auto _ : state)
        host->update();
    state.counters["allocs"] = benchmark::Counter(static_cast<double>(allocations.load() - before),
                                                  benchmark::Counter::kAvgIterations);
    state.counters["passes"] = static_cast<double>(calls);
    state.SetItemsProcessed(state.iterations());
}

}  // namespace

BENCHMARK(BM_EasedMovesOneFrame)->Arg(10000);
BENCHMARK(BM_QueueOfFiveStepsCycling);
BENCHMARK_MAIN();
