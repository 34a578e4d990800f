/*
 * Checks CxSpine from C++, without scripts: how it finds a skeleton on its object and passes
 * playback calls on to that skeleton's animation state. The source can be a world skeleton or a UI
 * graphic, and the tests compare the wrapper's answers with the state of the component behind it.
 * Missing skeletons, unknown names and bad indices must give neutral values instead of failing.
 */
#include <gtest/gtest.h>

#include "AnimTestSupport.h"
#include "engine/render/SkeletonAnimation.h"
#include "engine/ui/SkeletonGraphic.h"
#include "host/actions/CxSpine.h"

namespace fern::host::test {
namespace {

class CxSpineTest : public AnimTest {
protected:
    // The skeleton has its data before the wrapper is added, so the wrapper can find a ready
    // animation state at once.
    CxSpine* worldSpine() {
        SceneObject* object = SceneObject::create("Soldier");
        skeleton = object->addComponent<SkeletonAnimation>();
        skeleton->setSkeletonData(soldier.get());
        return object->addComponent<CxSpine>();
    }
    // Set by worldSpine and null until then. Tests that build their own object do not use it.
    SkeletonAnimation* skeleton = nullptr;
};

// Track 1 is used to show that the track argument reaches the state and is not replaced by 0.
TEST_F(CxSpineTest, PlayAndAddSetTracksAndAnswerTheDuration) {
    CxSpine* spine = worldSpine();
    ASSERT_TRUE(spine->m_state.alive());
    EXPECT_EQ(spine->m_state.get(), skeleton->animationState());
    EXPECT_FLOAT_EQ(spine->Play("walk", true, 1), 1.0f);
    EXPECT_FLOAT_EQ(spine->Add("die", false, 0.5f, 1), 0.75f);
    AnimationState* state = skeleton->animationState();
    ASSERT_NE(state->current(1), nullptr);
    EXPECT_EQ(state->current(1)->animationName(), "walk");
    EXPECT_TRUE(state->current(1)->loop());
    ASSERT_EQ(state->queue(1).size(), 1u);
    EXPECT_FLOAT_EQ(state->queue(1)[0]->delay(), 0.5f);
    // Two frames add up to the queued delay of 0.5 s, so die takes over although the looping walk
    // is only halfway through its 1 s.
    step(2);
    EXPECT_EQ(state->current(1)->animationName(), "die");

    EXPECT_FLOAT_EQ(spine->Play("fly", true, 0), 0.0f) << "unknown animation";
    // A negative track is answered with 0, the same as an unknown animation, so a caller cannot
    // tell the two apart by the result.
    EXPECT_FLOAT_EQ(spine->Play("walk", true, -1), 0.0f) << "bad track";
    EXPECT_FLOAT_EQ(spine->Length("shoot"), 0.5f);
    EXPECT_FLOAT_EQ(spine->Length("fly"), 0.0f);
}

TEST_F(CxSpineTest, AnimationNamesByIndexAreEmptyOutOfRange) {
    CxSpine* spine = worldSpine();
    EXPECT_EQ(spine->AnimationCount(), 3);
    struct Case {
        int index;
        const char* name;
    };
    // With three animations the valid indices are 0 to 2. Index 3 tests the first one past the
    // end.
    for (const Case& c : {Case{0, "shoot"}, Case{2, "die"}, Case{-1, ""}, Case{3, ""}, Case{99, ""}})
        EXPECT_EQ(spine->AnimationName(c.index), c.name) << c.index;
}

TEST_F(CxSpineTest, TheUiGraphicWinsOverTheWorldSkeletonForTimeScale) {
    SceneObject* object = SceneObject::create("Portrait", true);
    auto* world = object->addComponent<SkeletonAnimation>();
    auto* graphic = object->addComponent<SkeletonGraphic>();
    graphic->setSkeletonData(soldier.get());
    auto* spine = object->addComponent<CxSpine>();
    EXPECT_EQ(spine->m_uiGraphic.get(), graphic);
    // Once the UI graphic is found, the reference to the world skeleton stays empty, so the time
    // scale below changes the graphic alone.
    EXPECT_FALSE(spine->m_animation.alive());
    spine->setTimeScale(0.5f);
    EXPECT_FLOAT_EQ(graphic->timeScale(), 0.5f);
    EXPECT_FLOAT_EQ(world->timeScale(), 1.0f);
    EXPECT_FLOAT_EQ(spine->TimeScale(), 0.5f);
    spine->Play("walk", false, 0);
    step(1);
    // One frame of 0.25 s at half speed advances the track by 0.125 s.
    EXPECT_FLOAT_EQ(graphic->animationState()->current(0)->trackTime(), 0.125f);
}

// Durations and counts answer 0, names are empty, and the time scale reads 1.
TEST_F(CxSpineTest, WithoutASkeletonEverythingAnswersNeutrally) {
    auto* spine = SceneObject::create("Empty")->addComponent<CxSpine>();
    EXPECT_FLOAT_EQ(spine->Play("walk", true, 0), 0.0f);
    EXPECT_FLOAT_EQ(spine->Add("walk", true, 0.0f, 0), 0.0f);
    EXPECT_FLOAT_EQ(spine->Length("walk"), 0.0f);
    EXPECT_FLOAT_EQ(spine->TimeScale(), 1.0f);
    // There is nothing to store the value in, so the setter has no effect and the getter keeps
    // answering 1.
    spine->setTimeScale(3.0f);
    EXPECT_FLOAT_EQ(spine->TimeScale(), 1.0f);
    EXPECT_EQ(spine->AnimationCount(), 0);
    EXPECT_EQ(spine->AnimationName(0), "");
}

// The wrapper must not settle for what it found on waking: the skeleton gets its data later, and
// the second Play has to look for the animation state again.
TEST_F(CxSpineTest, ASkeletonWithoutDataYetIsPickedUpOnceItHasSome) {
    SceneObject* object = SceneObject::create("Late");
    auto* late = object->addComponent<SkeletonAnimation>();
    auto* spine = object->addComponent<CxSpine>();
    EXPECT_FLOAT_EQ(spine->Play("walk", true, 0), 0.0f);
    late->setSkeletonData(soldier.get());
    EXPECT_FLOAT_EQ(spine->Play("walk", true, 0), 1.0f);
    EXPECT_EQ(late->animationState()->current(0)->animationName(), "walk");
}

}  // namespace
}  // namespace fern::host::test
