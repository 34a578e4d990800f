// The per-frame cost of drawings bound to transforms: 1,000 lines between pairs of objects, followed once a
// frame when none, some or all of the objects moved. Figures are per line (items processed).
#include <benchmark/benchmark.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "AllocationCounter.h"
#include "engine/core/Engine.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Template.h"
#include "engine/core/Transform.h"
#include "engine/render/RenderSystem.h"
#include "host/input/DrawLineBehaviour.h"
#include "host/input/InputComponents.h"

namespace {

using namespace fern;
using namespace fern::host;

constexpr int kLines = 1000;

// The holder object refers to its child "Thin" by name, so the two strings must stay the same.
constexpr const char* kHolder = R"({"format": 1, "objects": [
    {"name": "LineRenderRef", "components": [{"type": "LineRenderRef", "pfb_render": [{"ref": "Thin"}]}],
     "children": [{"name": "Thin", "components": [{"type": "LineRenderer", "startWidth": 0.1, "endWidth": 0.1}]}]}]})";

std::filesystem::path benchDir() {
    return std::filesystem::temp_directory_path() / "fern-bench-input";
}

// state.range(0): how many of the 1,000 lines have an end that moved since the last frame.
void BM_FollowBoundLines(benchmark::State& state) {
    // Must not exceed kLines, since it bounds the index into ends, which has one entry per line.
    const int moving = static_cast<int>(state.range(0));
    Engine engine(benchDir());
    RenderSystem render(engine);
    // Comes before the parse because the template names component types as strings.
    registerInputComponents();
    std::string error;
    auto holder = Template::parse(kHolder, "LineRenderRef", "bench.template.json", error);
    SceneObject* map = SceneObject::create("Map");
    // The object stays inactive while its component is set up, so the template reference is in
    // place by the time it is activated.
    map->setActive(false);
    auto* draw = map->addComponent<DrawLineBehaviour>();
    draw->pfb_lineRenderRef = Ref<Template>(holder.get());
    map->setActive(true);
    std::vector<Transform*> ends;
    for (int i = 0; i < kLines; ++i) {
        Transform* a = SceneObject::create("A")->transform();
        Transform* b = SceneObject::create("B")->transform();
        a->setPosition(Vector3(static_cast<float>(i), 0, 0));
        b->setPosition(Vector3(static_cast<float>(i), 0, 10));
        draw->DrawTLine(a, Vector3(0, 1, 0), b, Vector3(0, 1, 0), 0);
        // Only the b ends are kept: the a ends stay where they are, and a line moves by its far
        // end alone.
        ends.push_back(b);
    }
    // One pass before counting starts keeps the work of the first follow out of the figures.
    draw->lateUpdate();
    if (draw->drawingCount() != kLines) state.SkipWithError("the lines were not made");
    float z = 10;
    const long before = allocationCount();
    for (auto _ : state) {
        z += 0.01f;
        for (int i = 0; i < moving; ++i)
            ends[static_cast<size_t>(i)]->setPosition(Vector3(static_cast<float>(i), 0, z));
        draw->lateUpdate();
    }
    state.counters["allocs"] = benchmark::Counter(static_cast<double>(allocationCount() - before),
                                                  benchmark::Counter::kAvgIterations);
    // Counts all 1,000 lines whatever the number moving, so the cases compare as cost per line
    // drawn, not per line moved.
    state.SetItemsProcessed(state.iterations() * kLines);
    releaseObject(*holder);
}
BENCHMARK(BM_FollowBoundLines)->Arg(0)->Arg(100)->Arg(1000)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
