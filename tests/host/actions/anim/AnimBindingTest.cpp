/*
 * Runs Lua scripts against the animation helper components and checks what the scripts and the
 * engine objects see afterwards. A script adds the components, registers handlers that call
 * record, and leaves results in globals, which the C++ side reads with eval. Frames last a quarter
 * of a second, so the expected event order and remaining times follow from counting steps. Several
 * tests also destroy a component or its object and check that the script's reference turns null.
 */
#include <gtest/gtest.h>

#include <memory>

#include "AnimTestSupport.h"
#include "engine/render/Material.h"
#include "engine/render/ParticleSystem.h"
#include "engine/render/SkeletonAnimation.h"
#include "engine/render/SkinnedMeshRenderer.h"
#include "host/actions/AniEventListener.h"
#include "host/actions/CxSpine.h"

namespace fern::host::test {
namespace {

class AnimBindingTest : public AnimTest {
protected:
    // A scene object "Soldier" with a world skeleton playing nothing yet.
    void makeSoldier() {
        SceneObject* object = SceneObject::create("Soldier");
        // The component gets a plain pointer, while the fixture's soldier member keeps ownership
        // of the data.
        object->addComponent<SkeletonAnimation>()->setSkeletonData(soldier.get());
    }
};

// The start event of shoot is part of the expected list, so the handler has to be registered
// before Play.
TEST_F(AnimBindingTest, ScriptsPlayAndQueueSkeletonAnimationsAndHearTheirEvents) {
    makeSoldier();
    run(R"(
        spine = SceneObject.Find("Soldier"):AddComponent("CxSpine")
        spine:RegistLuaHandle(function(what, name) record(what, name) end)
        shootLength = spine:Play("shoot", false, 0)
        walkLength = spine:Add("walk", true, 0, 0)
        count = spine.AnimationCount
        second = spine:AnimationName(1)
        missing = spine:AnimationName(-1)
        spine.TimeScale = 2
    )");
    // Play and Add return the length of the animation at normal speed, here 0.5 s and 1 s.
    EXPECT_FLOAT_EQ(eval<float>("shootLength"), 0.5f);
    EXPECT_FLOAT_EQ(eval<float>("walkLength"), 1.0f);
    EXPECT_EQ(eval<int>("count"), 3);
    EXPECT_EQ(eval<std::string>("second"), "walk");
    EXPECT_EQ(eval<std::string>("missing"), "");
    EXPECT_FLOAT_EQ(eval<float>("spine.TimeScale"), 2.0f);
    EXPECT_FLOAT_EQ(eval<float>("spine:Length('die')"), 0.75f);
    // A frame of 0.25 s at a time scale of 2 moves the skeleton by 0.5 s, the whole length of
    // shoot. Two more frames make up the 1 s of walk.
    step();   // half a second of skeleton time: shoot ends, walk takes over
    step(2);  // one whole pass of walk
    EXPECT_EQ(
        calls(),
        "OnSpineStart,shoot|OnSpineComplete,shoot|OnSpineEnd,shoot|OnSpineStart,walk|OnSpineComplete,walk");
    // The handler is removed before the record is emptied and die is played, so any entry found
    // afterwards would come from a handler that is still connected.
    run("spine:UnRegistLuaHandle() calls = {} spine:Play('die', false, 0)");
    EXPECT_EQ(calls(), "");
}

// The handler records before it raises its error, so two entries prove that it was called again
// after the first failure.
TEST_F(AnimBindingTest, AFailingSpineHandlerIsLoggedAndTheSkeletonPlaysOn) {
    makeSoldier();
    run(R"(
        spine = SceneObject.Find("Soldier"):AddComponent("CxSpine")
        spine:RegistLuaHandle(function(what, name) record(what, name) error("boom") end)
        spine:Play("shoot", false, 0)
    )");
    // Two frames at normal speed are 0.5 s, just enough for shoot to complete.
    step(2);
    EXPECT_TRUE(log.contains("boom"));
    EXPECT_EQ(calls(), "OnSpineStart,shoot|OnSpineComplete,shoot");
}

TEST_F(AnimBindingTest, TheSpineHandleIsReleasedWithItsComponent) {
    makeSoldier();
    run(R"(
        spine = SceneObject.Find("Soldier"):AddComponent("CxSpine")
        spine:RegistLuaHandle(function(what, name) record(what, name) end)
    )");
    auto* spine = SceneObject::find("Soldier")->getComponent<CxSpine>();
    // Checks that there is a handle to release, since the silence at the end would prove nothing
    // without one.
    ASSERT_TRUE(spine->m_lua && spine->m_lua->hasHandle());
    // The step lets the requested destruction take place before the script's reference is tested.
    run("SceneObject.Destroy(spine)");
    step();
    run("collectgarbage()");
    EXPECT_TRUE(eval<bool>("IsNull(spine)"));
    auto* skeleton = SceneObject::find("Soldier")->getComponent<SkeletonAnimation>();
    // Starts the animation on the skeleton's own state, because the wrapper is gone while the
    // skeleton lives on. A listener left behind on that state would record the start.
    skeleton->animationState()->setAnimation(0, "walk", true);
    EXPECT_EQ(calls(), "") << "a destroyed wrapper hears nothing";
}

// A handler registered with RegistOnceHandle is dropped after its first message, which is why
// "ignored" leaves no entry.
TEST_F(AnimBindingTest, AnimationEventsReachTheScriptOnceOrAlways) {
    run(R"(
        local go = SceneObject.new("Archer")
        listener = go:AddComponent("AniEventListener")
        listener:RegistHandle(function(msg) record("always", msg) end)
        listener:OnAniEvent("draw")
        listener:UnregistHandle()
        listener:RegistOnceHandle(function(msg) record("once", msg) end)
        listener:OnAniEvent("loose")
        listener:OnAniEvent("ignored")
        listener:RegistHandle(function(msg) record("sent", msg) end)
    )");
    SceneObject* archer = SceneObject::find("Archer");
    // Sends the message by method name through the object, rather than through a direct call as in
    // the script.
    EXPECT_TRUE(archer->sendMessage("OnAniEvent", "hit"));
    EXPECT_EQ(calls(), "always,draw|once,loose|sent,hit");
    auto* listener = archer->getComponent<AniEventListener>();
    // Immediate destruction needs no frame step before the script's reference reads as null.
    engine->world().destroyImmediate(archer);
    (void)listener;
    run("collectgarbage()");
    EXPECT_TRUE(eval<bool>("IsNull(listener)"));
}

// Combines several helpers on one hero. Their timings share the same two frames of 0.25 s.
TEST_F(AnimBindingTest, ScriptsTweenMaterialsSwitchParticleGroupsAndTimeObjects) {
    Shader* shader = render->shaders().add("Game/Skin", {{"_Dissolve", 0.0f}, {"_Rim", Color(1, 1, 1, 1)}});
    Material shared(shader, "Skin");
    // Starting from 1 gives the tween to 0 a distance to cover and a value that can be recognised
    // in the shared material at the end.
    shared.setFloat("_Dissolve", 1.0f);
    SceneObject* hero = SceneObject::create("Hero");
    hero->addComponent<SkinnedMeshRenderer>()->setSharedMaterial(&shared);
    SceneObject* aura = SceneObject::create("Aura");
    aura->transform()->setParent(hero->transform(), false);
    // The particles sit on a child, so stopping and replaying the group must reach below the
    // object that holds it.
    auto* particles = aura->addComponent<ParticleSystem>();
    run(R"(
        hero = SceneObject.Find("Hero")
        tween = hero:AddComponent("MatrialDoTween")
        tween:InitTween(1)
        tween:AddFloatTween(0, "_Dissolve", 0)
        tween:AddColorTween(0, "_Rim", Color.new(0, 0, 0, 1))
        tween:StartTween(1, 1)
        group = hero:AddComponent("ParticleGroup")
        group:Stop()
        stopped = group.stoped
        group.PlaySpeed = 0.5
        timer = SceneObject.new("Spark"):AddComponent("AutoDestory")
        timer.mTime = 0.5
    )");
    step(2);
    EXPECT_TRUE(eval<bool>("tween.m_work"));
    EXPECT_FLOAT_EQ(eval<float>("tween.m_time"), 1.0f);
    // Half of the 1 s delay has been used up by two frames. The running time is still the full 1
    // s, so it does not count down during the delay.
    EXPECT_FLOAT_EQ(eval<float>("tween.m_delay"), 0.5f);
    EXPECT_TRUE(eval<bool>("stopped"));
    EXPECT_FALSE(particles->isEmitting());
    EXPECT_FLOAT_EQ(particles->playbackSpeed(), 0.5f);
    // The timer's 0.5 s life is also over after these two frames, and its component reads as null.
    EXPECT_TRUE(eval<bool>("IsNull(timer)"));
    run("tween:ReCover() group:RePlay()");
    EXPECT_TRUE(particles->isEmitting());
    EXPECT_FALSE(eval<bool>("group.stoped"));
    // Replaying restarts emission but keeps the speed set earlier.
    EXPECT_FLOAT_EQ(eval<float>("group.PlaySpeed"), 0.5f);
    EXPECT_FALSE(eval<bool>("tween.m_work"));
    // The shared material still holds its starting value, so other users of it are not affected by
    // the tween.
    EXPECT_FLOAT_EQ(shared.getFloat("_Dissolve"), 1.0f);
    EXPECT_TRUE(eval<bool>("hero:GetComponent('FrameSheet') == nil"));
}

}  // namespace
}  // namespace fern::host::test
