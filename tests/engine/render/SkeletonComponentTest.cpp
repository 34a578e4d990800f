/*
 * Plays skeleton animations through scene components and checks the resulting pose after stepping
 * the engine by known times. The fixture writes a skeleton file where the engine looks for
 * resources and loads it once, and the tests hand that data to a world component and a UI
 * component or let a template find it by name. Time reaches the pose through the game's time
 * scale, unless the component uses unscaled time, and through the component's own scale.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "RenderTestSupport.h"
#include "engine/core/Instantiate.h"
#include "engine/core/Template.h"
#include "engine/render/SkeletonAnimation.h"
#include "engine/render/SkeletonData.h"
#include "engine/ui/SkeletonGraphic.h"

namespace fern::test {
namespace {

// The leg goes from 0 to 8 in one second, so while walk plays its value is 8 times the animation
// time. The idle animation has no tracks and serves only to be picked by name.
const char* const kSoldier = R"({"format": 1, "animations": [
    {"name": "walk", "duration": 1, "tracks": [{"property": "leg", "keys": [[0, 0], [1, 8]]}]},
    {"name": "idle", "duration": 0.5}]})";

// Skeleton components in a stepped engine, with the skeleton data as a built-in resource.
class SkeletonComponentTest : public RenderTest {
protected:
    void SetUp() override {
        const auto resources = dir.path() / "Data" / "Resources";
        std::filesystem::create_directories(resources);
        // The temporary stream closes at the end of the statement, so the file is complete before
        // the engine starts and the resource is loaded.
        std::ofstream(resources / "soldier.skeleton.json") << kSoldier;
        RenderTest::SetUp();
        data = engine->resources().load<SkeletonData>("soldier");
        ASSERT_NE(data, nullptr);
    }
    SkeletonData* data = nullptr;
};

TEST_F(SkeletonComponentTest, AWorldSkeletonPlaysItsStartingAnimationOnTheScaledClock) {
    SceneObject* object = SceneObject::create("Soldier");
    auto* skeleton = object->addComponent<SkeletonAnimation>();
    // Set before the data, because the state made for the data must already have this animation on
    // track 0, before any step.
    skeleton->player().startingAnimation = "walk";
    skeleton->setSkeletonData(data);
    AnimationState* state = skeleton->animationState();
    ASSERT_NE(state, nullptr);
    ASSERT_NE(state->current(0), nullptr);
    EXPECT_EQ(state->current(0)->animationName(), "walk");
    engine->step(0.25);
    // 0.25 s of a walk that rises by 8 a second.
    EXPECT_FLOAT_EQ(skeleton->pose().at("leg"), 2.0f);
    skeleton->setTimeScale(2.0f);
    engine->time().setTimeScale(0.5f);
    engine->step(0.25);
    // The two scales cancel out, so this step adds another 0.25 s of animation: 0.5 s in all,
    // times 8.
    EXPECT_FLOAT_EQ(skeleton->pose().at("leg"), 4.0f) << "0.25 s x 0.5 game speed x 2 own speed";
    engine->time().setTimeScale(1.0f);

    // The reference can tell that its object is gone, which the raw pointer cannot; after the data
    // changes, the raw one must not be used.
    Ref<AnimationState> old = state;
    skeleton->setSkeletonData(nullptr);
    EXPECT_FALSE(old.alive()) << "new data, new state";
    EXPECT_EQ(skeleton->animationState(), nullptr);
    engine->step(0.25);  // nothing to play, nothing breaks
}

TEST_F(SkeletonComponentTest, AUiSkeletonCanPlayOnTheUnscaledClock) {
    SceneObject* object = SceneObject::create("Portrait", true);
    auto* graphic = object->addComponent<SkeletonGraphic>();
    graphic->setSkeletonData(data);
    graphic->unscaledTime = true;
    graphic->animationState()->setAnimation(0, "walk", true);
    // Stops the scaled clock altogether, so a pose of 2 can come only from the unscaled one. The
    // component's own scale stays at 1.
    engine->time().setTimeScale(0.0f);
    engine->step(0.25);
    EXPECT_FLOAT_EQ(graphic->pose().at("leg"), 2.0f) << "plays on while the game is paused";
    EXPECT_FLOAT_EQ(graphic->timeScale(), 1.0f);
    engine->time().setTimeScale(1.0f);
}

TEST_F(SkeletonComponentTest, TemplatesFillSkeletonsByName) {
    const char* json = R"({"format": 1, "objects": [{"name": "Hero", "components": [
        {"type": "SkeletonAnimation", "skeletonData": {"res": "soldier"}, "animationName": "idle",
         "loop": false, "timeScale": 0.5}]}]})";
    std::string error;
    auto tmpl = Template::parse(json, "hero", "hero.template.json", error);
    ASSERT_TRUE(tmpl) << error;
    SceneObject* hero = instantiate(*engine, *tmpl, nullptr, &error);
    ASSERT_NE(hero, nullptr) << error;
    auto* skeleton = hero->getComponent<SkeletonAnimation>();
    ASSERT_NE(skeleton, nullptr);
    // The template's resource name leads to the very object the fixture loaded, not to a second
    // copy.
    EXPECT_EQ(skeleton->skeletonData(), data);
    EXPECT_FLOAT_EQ(skeleton->timeScale(), 0.5f);
    ASSERT_NE(skeleton->animationState()->current(0), nullptr);
    EXPECT_EQ(skeleton->animationState()->current(0)->animationName(), "idle");
    EXPECT_FALSE(skeleton->animationState()->current(0)->loop());
}

}  // namespace
}  // namespace fern::test
