// Recognition of one drawn stroke against 16 templates of 32 points: by the greedy cloud match that is
// 16 templates x 12 starts (6 start points, both directions) x the 32 x 33 / 2 point comparisons of one walk,
// about 101,000 comparisons without early abandoning (the issue counts ~118,000 with a slightly different
// tally). "allocs" counts heap allocations per recognition, which should be 0 once warm.
#include <benchmark/benchmark.h>

#include <cmath>
#include <memory>
#include <random>
#include <vector>

#include "AllocationCounter.h"
#include "host/input/Gesture.h"
#include "host/input/GestureRecognizer.h"
#include "host/input/GestureTemplate.h"

namespace {

using namespace fern;
using namespace fern::host;

// 16 distinct shapes: regular polygons and stars of 3 to 10 corners, seeded wobbles on each.
std::vector<Vector2> shape(int index, std::mt19937& random) {
    std::uniform_real_distribution<float> wobble(-0.05f, 0.05f);
    const int corners = 3 + index % 8;
    const bool star = index >= 8;
    std::vector<Vector2> points;
    const int steps = corners * (star ? 2 : 1);
    for (int k = 0; k <= steps; ++k) {
        const float a = 6.2831853f * static_cast<float>(k) / static_cast<float>(steps);
        const float r = star && k % 2 ? 0.4f : 1.0f;
        points.emplace_back(r * std::cos(a) + wobble(random), r * std::sin(a) + wobble(random));
    }
    return points;
}

void BM_Recognize16Templates(benchmark::State& state) {
    std::mt19937 random(17);
    std::vector<std::unique_ptr<GestureTemplate>> owned;
    std::vector<GestureTemplate*> templates;
    for (int i = 0; i < 16; ++i) {
        auto t = std::make_unique<GestureTemplate>();
        t->BeginPoints();
        for (Vector2 p : shape(i, random))
            t->AddPoint(p);
        t->EndPoints();
        templates.push_back(t.get());
        owned.push_back(std::move(t));
    }
    GestureRecognizer recognizer(templates, 3.5f);
    Gesture stroke;
    std::vector<Vector2> drawn = shape(13, random);
    stroke.OnBegin(drawn.front() * 200.0f);
    for (size_t i = 1; i < drawn.size(); ++i)
        stroke.AddPoint(drawn[i] * 200.0f);
    GestureTemplate* found = recognizer.Recognize(stroke);  // warm: the shared flags and the cloud grow once
    const long before = allocationCount();
    for (auto _ : state)
        benchmark::DoNotOptimize(found = recognizer.Recognize(stroke));
    state.counters["allocs"] = benchmark::Counter(static_cast<double>(allocationCount() - before),
                                                  benchmark::Counter::kAvgIterations);
    state.counters["found13"] = found == templates[13] ? 1 : 0;
}
BENCHMARK(BM_Recognize16Templates)->Unit(benchmark::kMicrosecond);

}  // namespace
