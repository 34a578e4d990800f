/*
 * Steps an engine frame by frame and checks which particles exist, where they are and what state
 * their system reports. Most tests start from makeSystem(), whose system plays as soon as it is
 * added and emits 8 particles a second with speed 2 and a lifetime of 1 second. One step therefore
 * adds two particles and moves the older ones by 0.5. Stop, pause and disable differ in whether
 * live particles go on, stand still or vanish, and the tests tell them apart by the particle count
 * and the clock.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "RenderTestSupport.h"
#include "engine/render/ParticleSystem.h"

namespace fern::test {
namespace {

// Frames of a quarter second (a binary fraction, and under the engine's cap on one frame's time), so
// emission counts and positions come out exact.
class ParticleSystemTest : public RenderTest {
protected:
    // Settings are applied after the component has started playing but before the first step, so
    // they hold from the first particle on.
    ParticleSystem* makeSystem(const char* name = "Sparks", SceneObject* parent = nullptr) {
        SceneObject* object = SceneObject::create(name);
        if (parent) object->transform()->setParent(parent->transform(), false);
        auto* system = object->addComponent<ParticleSystem>();
        system->setRateOverTime(8.0f);
        system->setStartSpeed(2.0f);
        system->setStartLifetime(1.0f);
        return system;
    }
    void step(int frames = 1) {
        for (int i = 0; i < frames; ++i)
            engine->step(0.25);
    }
};

TEST_F(ParticleSystemTest, PlaysOnEnableAndEmitsAtItsRateAlongItsForwardAxis) {
    ParticleSystem* system = makeSystem();
    system->transform()->setPosition({1, 2, 3});
    EXPECT_TRUE(system->isPlaying());
    EXPECT_TRUE(system->isEmitting());
    step();
    ASSERT_EQ(system->particleCount(), 2);
    expectNear(system->particles()[0].position, {1, 2, 3}, "new particles start at the object");
    step();
    EXPECT_EQ(system->particleCount(), 4);
    // Particles do not move in the frame that creates them; this pair has had one frame of motion,
    // 2 * 0.25 = 0.5.
    expectNear(system->particles()[0].position, {1, 2, 3.5f}, "moved a quarter second at speed 2");
    EXPECT_FLOAT_EQ(system->time(), 0.5f);
    step(2);
    EXPECT_EQ(system->particleCount(), 8);
    // Lifetime 1 s: the first pair dies in the fifth frame as the next one is born.
    step();
    EXPECT_EQ(system->particleCount(), 8);
    // The second pair was born in frame 2 and has moved for three frames since: 3 + 3 * 0.5 = 4.5.
    expectNear(system->particles()[0].position, {1, 2, 4.5f}, "the oldest is now the second pair");
}

TEST_F(ParticleSystemTest, EmissionOffKeepsTheSystemPlayingWithoutNewParticles) {
    ParticleSystem* system = makeSystem();
    step();
    system->setEmissionEnabled(false);
    EXPECT_TRUE(system->isPlaying());
    EXPECT_FALSE(system->isEmitting());
    step();
    EXPECT_EQ(system->particleCount(), 2);
    system->setEmissionEnabled(true);
    step();
    // The frame without emission is not made up for: two old particles and two new ones, not six.
    EXPECT_EQ(system->particleCount(), 4);
}

TEST_F(ParticleSystemTest, StopLetsParticlesLiveOutOrClearsThem) {
    ParticleSystem* system = makeSystem();
    step(2);
    // Without the clear flag, emission ends at once but the four particles live on, so the system
    // is neither playing nor stopped until the last one dies.
    system->stop();
    EXPECT_FALSE(system->isEmitting());
    EXPECT_FALSE(system->isPlaying());
    EXPECT_FALSE(system->isStopped());  // particles still alive
    EXPECT_TRUE(system->isAlive());
    // The first pair is now 0.75 seconds old, still under its lifetime. The next two frames end
    // one pair each.
    step(2);
    EXPECT_EQ(system->particleCount(), 4);
    step(2);
    EXPECT_EQ(system->particleCount(), 0);
    EXPECT_TRUE(system->isStopped());

    system->play();
    step();
    EXPECT_FLOAT_EQ(system->time(), 0.25f) << "play after a stop starts the cycle again";
    // The first flag includes child systems, the second clears the live particles, so the system
    // is stopped without further frames.
    system->stop(true, true);
    EXPECT_EQ(system->particleCount(), 0);
    EXPECT_TRUE(system->isStopped());
}

TEST_F(ParticleSystemTest, RewindToTimeZeroClearsAndPlayGoesOnFromThere) {
    ParticleSystem* system = makeSystem();
    step(3);
    ASSERT_GT(system->particleCount(), 0);
    // A restart by zero seconds is a rewind. It leaves the system paused, so play() is needed
    // before frames count again.
    system->simulate(0.0f, true, true);
    EXPECT_EQ(system->particleCount(), 0);
    EXPECT_FLOAT_EQ(system->time(), 0.0f);
    EXPECT_TRUE(system->isPaused());
    step();
    EXPECT_EQ(system->particleCount(), 0) << "a paused system stands still";
    system->play();
    step();
    EXPECT_FLOAT_EQ(system->time(), 0.25f);
    EXPECT_EQ(system->particleCount(), 2);
}

TEST_F(ParticleSystemTest, SimulateMovesOnAtOnceAndPauses) {
    ParticleSystem* system = makeSystem();
    system->simulate(0.5f);
    EXPECT_TRUE(system->isPaused());
    EXPECT_FLOAT_EQ(system->time(), 0.5f);
    EXPECT_EQ(system->particleCount(), 4);
    // The last flag is restart. It is on by default, so the calls below begin at zero again.
    system->simulate(0.25f, true, false);
    EXPECT_FLOAT_EQ(system->time(), 0.75f) << "without restart it continues";
    system->simulate(1e30f);
    EXPECT_TRUE(std::isfinite(system->time())) << "a huge time is spread over a bounded number of steps";
    EXPECT_LE(system->particleCount(), system->maxParticles());
    system->simulate(std::numeric_limits<float>::infinity());
    EXPECT_FLOAT_EQ(system->time(), 0.0f) << "a time that is no number only rewinds";
}

TEST_F(ParticleSystemTest, PlaybackSpeedScalesItsClock) {
    ParticleSystem* system = makeSystem();
    system->setPlaybackSpeed(2.0f);
    step();
    EXPECT_FLOAT_EQ(system->time(), 0.5f);
    // One frame of 0.25 seconds at double speed is 0.5 seconds of its own time, and 8 * 0.5 = 4.
    EXPECT_EQ(system->particleCount(), 4);
    system->setPlaybackSpeed(0.0f);
    step();
    EXPECT_FLOAT_EQ(system->time(), 0.5f);
    // Negative speeds are clamped to 0, since the clock does not run backwards.
    system->setPlaybackSpeed(-3.0f);
    EXPECT_FLOAT_EQ(system->playbackSpeed(), 0.0f);
    system->setPlaybackSpeed(std::nanf(""));
    EXPECT_FLOAT_EQ(system->playbackSpeed(), 0.0f) << "NaN keeps the old value";
}

TEST_F(ParticleSystemTest, ASystemWithoutLoopEmitsForItsDurationThenStops) {
    ParticleSystem* system = makeSystem();
    system->setLoop(false);
    // 8 * 0.375 = 3 particles: two from the first frame and one from the 0.125 seconds left in the
    // second.
    system->setDuration(0.375f);
    step();
    step();  // only the first half of this frame is inside the duration
    EXPECT_EQ(system->particleCount(), 3);
    EXPECT_FALSE(system->isEmitting());
    EXPECT_TRUE(system->isPlaying());
    // The last particle was born in the second frame and is 0.75 seconds old after these three.
    // One more frame brings it to 1 second and ends it.
    step(3);
    EXPECT_TRUE(system->isPlaying()) << "it plays on while its particles live";
    step();
    EXPECT_TRUE(system->isStopped());
}

TEST_F(ParticleSystemTest, CallsReachTheChildSystemsUnlessToldOtherwise) {
    ParticleSystem* parent = makeSystem("Effect");
    ParticleSystem* child = makeSystem("Trail", parent->sceneObject());
    parent->stop();
    EXPECT_FALSE(child->isPlaying());
    parent->play(false);
    EXPECT_TRUE(parent->isPlaying());
    EXPECT_FALSE(child->isPlaying());
    // The parent is playing already, yet the call must still be passed on to the child.
    parent->play();
    EXPECT_TRUE(child->isPlaying());
    child->stop();
    EXPECT_TRUE(parent->isPlaying()) << "a child's call does not reach its parent";
}

TEST_F(ParticleSystemTest, MaxParticlesCapsTheLiveCount) {
    ParticleSystem* system = makeSystem();
    // Four frames would emit eight particles, so the cap has to hold some back.
    system->setMaxParticles(3);
    step(4);
    EXPECT_EQ(system->particleCount(), 3);
    // Lowering the cap trims the live particles at once, without waiting for a frame.
    system->setMaxParticles(1);
    EXPECT_EQ(system->particleCount(), 1);
}

TEST_F(ParticleSystemTest, DisablingStopsAndClearsAndEnablingPlaysAgain) {
    ParticleSystem* system = makeSystem();
    step(2);
    system->setEnabled(false);
    EXPECT_EQ(system->particleCount(), 0);
    EXPECT_TRUE(system->isStopped());
    // Set while the system is disabled, because the flag is looked at when it is enabled.
    system->setPlayOnAwake(false);
    system->setEnabled(true);
    EXPECT_TRUE(system->isStopped()) << "without playOnAwake enabling does not play";
    system->setEnabled(false);
    system->setPlayOnAwake(true);
    system->setEnabled(true);
    EXPECT_TRUE(system->isPlaying());
}

}  // namespace
}  // namespace fern::test
