// The per-frame cost of what animated effects run every frame: an animation state moving its tracks on and
// posing a skeleton, and a particle system emitting and moving its particles.
#include <benchmark/benchmark.h>

#include <filesystem>
#include <memory>
#include <string>

#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/SceneObject.h"
#include "engine/render/AnimationState.h"
#include "engine/render/ParticleSystem.h"
#include "engine/render/SkeletonData.h"

namespace {

std::string skeletonJson(int bones) {
    std::string json = R"({"format": 1, "bones": [)";
    for (int b = 0; b < bones; ++b)
        json += (b ? "," : "") + std::string(R"({"name": "b)") + std::to_string(b) + "\"}";
    json += R"(], "animations": [{"name": "walk", "duration": 1, "tracks": [)";
    for (int b = 0; b < bones; ++b)
        json += (b ? "," : "") + std::string(R"({"bone": "b)") + std::to_string(b) +
                R"(", "property": "rotation", "keys": [[0, 0], [0.25, 10], [0.5, -10], [1, 0]]})";
    json += "]}]}";
    return json;
}

// One skeleton of 30 animated bones looping a walk, one frame per iteration.
void BM_AnimationStateFrame(benchmark::State& state) {
    std::string error;
    auto data = fern::SkeletonData::parse(skeletonJson(30), "bench", error);
    fern::AnimationState animation(data.get());
    animation.setAnimation(0, "walk", true);
    fern::SkeletonPose pose = data->setupPose();
    for (auto _ : state) {
        animation.update(1.0f / 30.0f);
        animation.apply(pose);
        benchmark::DoNotOptimize(pose);
    }
}
BENCHMARK(BM_AnimationStateFrame);

// An engine frame with 100 particle systems of up to 100 live particles each.
void BM_ParticleSystemsFrame(benchmark::State& state) {
    fern::Log::setStderr(false);
    fern::Engine engine(std::filesystem::temp_directory_path() / "fernhost-anim-bench");
    for (int i = 0; i < 100; ++i) {
        auto* system = fern::SceneObject::create("Sparks")->addComponent<fern::ParticleSystem>();
        system->setRateOverTime(100.0f);
        system->setStartLifetime(1.0f);
    }
    for (int i = 0; i < 60; ++i)
        engine.step(1.0 / 30.0);  // up to the steady state
    for (auto _ : state)
        engine.step(1.0 / 30.0);
    state.SetItemsProcessed(state.iterations() * 100);
}
BENCHMARK(BM_ParticleSystemsFrame);

}  // namespace

BENCHMARK_MAIN();
