// A 200 x 200 grid graph (one unit per node) over a ground with 40 long walls on an obstacle layer: a full
// Scan() (a ground ray and an obstacle capsule test per node), and one path request from corner to corner
// through the walls' gaps, from the request to its completion callback (frames of 1 ms search budget).
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <unistd.h>

#include "engine/core/Engine.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Transform.h"
#include "engine/nav/GridGraph.h"
#include "engine/nav/Pathfinder.h"
#include "engine/nav/Seeker.h"
#include "engine/physics/Collider.h"

namespace {

constexpr int kObstacle = 8;
constexpr int kGround = 9;

struct WalledWorld {
    explicit WalledWorld(int size) {
        dir = std::filesystem::temp_directory_path() / ("fern-bench-nav-" + std::to_string(::getpid()));
        std::filesystem::create_directories(dir);
        engine = std::make_unique<fern::Engine>(dir);
        auto place = [](fern::Vector3 at, fern::Vector3 boxSize, int layer) {
            fern::SceneObject* o = fern::SceneObject::create("box");
            o->setLayer(layer);
            o->transform()->setPosition(at);
            o->addComponent<fern::BoxCollider>()->setSize(boxSize);
        };
        float s = static_cast<float>(size);
        place({0, -0.5f, 0}, {s, 1, s}, kGround);
        // Walls across the grid every 5 units, each with a gap at alternating ends.
        for (int k = 1; k * 5 < size; ++k) {
            float x = -s / 2 + k * 5.0f;
            float gapAtTop = (k % 2) ? 1.0f : -1.0f;
            place({x, 1, -gapAtTop * 4.0f}, {1, 2, s - 8.0f}, kObstacle);
        }
        fern::SceneObject* o = fern::SceneObject::create("Pathfinder");
        pathfinder = o->addComponent<fern::Pathfinder>();
        pathfinder->scanOnStartup = false;
        graph = o->addComponent<fern::GridGraph>();
        graph->width = size;
        graph->depth = size;
        graph->collisionMask = 1 << kObstacle;
        graph->heightMask = 1 << kGround;
        graph->fromHeight = 10.0f;
        seeker = fern::SceneObject::create("unit")->addComponent<fern::Seeker>();
    }
    ~WalledWorld() {
        engine.reset();
        std::error_code ec;
        std::filesystem::remove_all(dir, ec);
    }
    std::filesystem::path dir;
    std::unique_ptr<fern::Engine> engine;
    fern::Pathfinder* pathfinder = nullptr;
    fern::GridGraph* graph = nullptr;
    fern::Seeker* seeker = nullptr;
};

int benchSize() {
    return std::getenv("FERN_BENCH_QUICK") ? 40 : 200;
}

void BM_GridScan(benchmark::State& state) {
    WalledWorld world(benchSize());
    for (auto _ : state)
        world.pathfinder->scan();
    state.SetItemsProcessed(state.iterations() * static_cast<int64_t>(world.graph->nodes().size()));
}
BENCHMARK(BM_GridScan)->Unit(benchmark::kMillisecond);

void BM_PathRequest(benchmark::State& state) {
    int size = benchSize();
    WalledWorld world(size);
    world.pathfinder->scan();
    float edge = size / 2.0f - 1.0f;
    int frames = 0;
    size_t nodes = 0;
    for (auto _ : state) {
        bool done = false;
        auto path = world.seeker->startPath({-edge, 0, -edge}, {edge, 0, edge},
                                            [&](const std::shared_ptr<fern::Path>&) { done = true; });
        while (!done) {
            world.pathfinder->processPaths(1.0f);
            ++frames;
        }
        if (path->error()) state.SkipWithError("no path");
        nodes = path->path.size();
    }
    state.counters["frames_per_request"] = static_cast<double>(frames) / static_cast<double>(state.iterations());
    state.counters["path_nodes"] = static_cast<double>(nodes);
}
BENCHMARK(BM_PathRequest)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
