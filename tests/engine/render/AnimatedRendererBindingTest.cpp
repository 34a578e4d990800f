/*
 * Runs Lua scripts that create particle systems, trails and skeleton components, then reads the
 * results back from C++. The scripts leave their objects in Lua globals so that later eval calls
 * can reach them; names declared local are gone once the script ends.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "engine/render/ParticleSystem.h"
#include "support/RenderedLua.h"

namespace fern::lua::test {
namespace {

// Particle systems, trails and skeletons as game scripts use them.
class AnimatedRendererBindingTest : public RenderedLuaTest {};

// Simulate takes its time as given: 8 particles per second over 0.5 s make 4, where the playback
// speed of 2 would have made 8. Emission is switched back on before that call, since the count
// depends on it. The later call with a restart rewinds to time 0 with no particles and leaves the
// system paused.
TEST_F(AnimatedRendererBindingTest, ScriptsSwitchParticleSystems) {
    run(R"(
        local go = SceneObject.new("Sparks")
        ps = go:AddComponent("ParticleSystem")
        ps.emissionRate = 8
        playing = ps.isPlaying
        ps.enableEmission = false
        emitting = ps.isEmitting
        ps.enableEmission = true
        ps.playbackSpeed = 2
        ps:Simulate(0.5)
        count = ps.particleCount
        ps:Simulate(0, true, true)
        rewound = ps.time == 0 and ps.particleCount == 0 and ps.isPaused
        ps:Play()
        ps:Stop(true, ParticleSystemStopBehavior.StopEmittingAndClear)
    )");
    EXPECT_TRUE(eval<bool>("playing"));
    EXPECT_FALSE(eval<bool>("emitting"));
    EXPECT_EQ(eval<int>("count"), 4);
    EXPECT_TRUE(eval<bool>("rewound"));
    EXPECT_TRUE(eval<bool>("ps.isStopped"));
    EXPECT_FLOAT_EQ(eval<float>("ps.playbackSpeed"), 2.0f);
    // A wrong argument type must surface as a script error rather than be ignored.
    EXPECT_NE(errorOf("ps:Simulate('soon')"), "");
}

TEST_F(AnimatedRendererBindingTest, ScriptsClearTrailsAndReadSkeletons) {
    const auto resources = dir.path() / "Data" / "Resources";
    std::filesystem::create_directories(resources);
    // The stream is a temporary, so the file is flushed and closed at the end of this statement,
    // before the script loads it as "bird" without its extensions.
    std::ofstream(resources / "bird.skeleton.json")
        << R"({"format": 1, "animations": [{"name": "fly", "duration": 0.75}, {"name": "land", "duration": 0.5}]})";
    run(R"(
        local go = SceneObject.new("Comet")
        trail = go:AddComponent("TrailRenderer")
        trail.minVertexDistance = 0
    )");
    engine->step(0.25);
    EXPECT_EQ(eval<int>("trail.positionCount"), 1);
    run("trail:Clear()");
    EXPECT_EQ(eval<int>("trail.positionCount"), 0);

    run(R"(
        data = Resources.Load("bird")
        bird = SceneObject.new("Bird"):AddComponent("SkeletonAnimation")
        bird.skeletonData = data
        bird.timeScale = 0.5
    )");
    EXPECT_EQ(eval<int>("data.animationCount"), 2);
    // Animation indices start at 0, so 1 is the second entry.
    EXPECT_EQ(eval<std::string>("data:GetAnimationName(1)"), "land");
    EXPECT_FLOAT_EQ(eval<float>("data:GetDuration('fly')"), 0.75f);
    EXPECT_TRUE(eval<bool>("bird.skeletonData == data"));
    EXPECT_FLOAT_EQ(eval<float>("bird.timeScale"), 0.5f);

    run(R"(
        canvasBird = SceneObject.new("CanvasBird"):AddComponent("SkeletonGraphic")
        canvasBird.skeletonData = data
        canvasBird.unscaledTime = true
        canvasBird.timeScale = 2
    )");
    EXPECT_TRUE(eval<bool>("canvasBird.skeletonData == data and canvasBird.unscaledTime"));
    EXPECT_FLOAT_EQ(eval<float>("canvasBird.timeScale"), 2.0f);
}

}  // namespace
}  // namespace fern::lua::test
