// One engine frame over many components: those that override update pay one call each, those that override
// nothing should cost (almost) nothing. Figures are per component (items processed).
#include <benchmark/benchmark.h>

#include <filesystem>
#include <memory>

#include "engine/core/Component.h"
#include "engine/core/Engine.h"
#include "engine/core/SceneObject.h"

namespace {

class Ticking : public fern::Component {
public:
    FERN_OBJECT(Ticking, fern::Component)
    int ticks = 0;
    void update() override { ++ticks; }
};

class Idle : public fern::Component {
public:
    FERN_OBJECT(Idle, fern::Component)
    int value = 0;
};

template <class T>
void frameOf(benchmark::State& state) {
    const int count = static_cast<int>(state.range(0));
    std::filesystem::path dir = std::filesystem::temp_directory_path() / "fern-bench-core";
    fern::Engine engine(dir);
    // Ten components per object, as a scene of moderately busy objects has.
    for (int i = 0; i < count / 10; ++i) {
        fern::SceneObject* o = fern::SceneObject::create("Object");
        for (int j = 0; j < 10; ++j)
            o->addComponent<T>();
    }
    engine.step(1.0 / 60.0);  // starts
    for (auto _ : state)
        engine.step(1.0 / 60.0);
    state.SetItemsProcessed(state.iterations() * count);
}

void BM_FrameUpdatingComponents(benchmark::State& state) {
    frameOf<Ticking>(state);
}
void BM_FrameIdleComponents(benchmark::State& state) {
    frameOf<Idle>(state);
}

}  // namespace

BENCHMARK(BM_FrameUpdatingComponents)->Arg(10000)->Arg(100000);
BENCHMARK(BM_FrameIdleComponents)->Arg(10000);
BENCHMARK_MAIN();
