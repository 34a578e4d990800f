/*
 * Checks two components that switch particle systems on and off together. ParticleGroup gathers
 * the emitting systems on its object and below it, and is then driven by hand through Stop,
 * RePlay, the play speed and the enabled flag. CxRandomTimeParticle does the switching by itself,
 * waiting and playing in turn for spans drawn from the engine's random generator. The tests step
 * quarter-second frames and read emission, particle counts and the remaining delay from the
 * systems and the components.
 */
#include <gtest/gtest.h>

#include "AnimTestSupport.h"
#include "engine/math/Random.h"
#include "engine/render/ParticleSystem.h"
#include "host/actions/CxRandomTimeParticle.h"
#include "host/actions/ParticleGroup.h"

namespace fern::host::test {
namespace {

// An effect "Blast" with a particle system of its own, two below it ("Smoke" and, one level deeper, "Embers")
// and one with emission off ("Dormant"), each emitting 8 particles per second.
class ParticleHelpersTest : public AnimTest {
protected:
    void SetUp() override {
        AnimTest::SetUp();
        effect = SceneObject::create("Blast");
        blast = makeSystem(effect);
        smoke = makeSystem(child("Smoke", effect));
        // Embers hangs below Smoke and not below Blast itself, so a search of the direct children
        // alone would miss it.
        embers = makeSystem(child("Embers", smoke->sceneObject()));
        dormant = makeSystem(child("Dormant", effect));
        // Emission has to be off before a group is added, since the group's list is already filled
        // when addComponent returns.
        dormant->setEmissionEnabled(false);
    }
    // At 8 particles per second, a frame of 0.25 s emits 2, which is where the particle counts in
    // the tests come from.
    ParticleSystem* makeSystem(SceneObject* object) {
        auto* system = object->addComponent<ParticleSystem>();
        system->setRateOverTime(8.0f);
        return system;
    }
    bool allEmitting(bool expected) {
        return blast->isEmitting() == expected && smoke->isEmitting() == expected &&
               embers->isEmitting() == expected;
    }

    SceneObject* effect = nullptr;
    ParticleSystem* blast = nullptr;
    ParticleSystem* smoke = nullptr;
    ParticleSystem* embers = nullptr;
    ParticleSystem* dormant = nullptr;
};

TEST_F(ParticleHelpersTest, AGroupCollectsTheEmittingSystemsAndStopsAndReplaysThem) {
    auto* group = effect->addComponent<ParticleGroup>();
    ASSERT_EQ(group->m_particls.size(), 3u);
    EXPECT_FALSE(group->stoped);
    step(2);
    group->Stop();
    EXPECT_TRUE(group->stoped);
    EXPECT_TRUE(allEmitting(false));
    EXPECT_FALSE(blast->emissionEnabled());
    // Two frames of 2 particles each were emitted before the stop, and stopping does not remove
    // them.
    EXPECT_EQ(blast->particleCount(), 4) << "stopping lets the live particles die out";
    EXPECT_TRUE(dormant->isPlaying()) << "not in the group";

    group->RePlay();
    EXPECT_FALSE(group->stoped);
    EXPECT_TRUE(allEmitting(true));
    EXPECT_EQ(blast->particleCount(), 0) << "rewound to time 0";
    EXPECT_FLOAT_EQ(smoke->time(), 0.0f);
    step();
    EXPECT_EQ(embers->particleCount(), 2);
    EXPECT_FALSE(dormant->emissionEnabled());
}

TEST_F(ParticleHelpersTest, PlaySpeedReachesEverySystemAndEnablingAStoppedGroupReplaysAtSpeedOne) {
    auto* group = effect->addComponent<ParticleGroup>();
    group->setPlaySpeed(3.0f);
    EXPECT_FLOAT_EQ(group->PlaySpeed(), 3.0f);
    EXPECT_FLOAT_EQ(embers->playbackSpeed(), 3.0f);
    EXPECT_FLOAT_EQ(dormant->playbackSpeed(), 1.0f);

    group->setEnabled(false);
    group->setEnabled(true);
    // Enabling resets the group's own speed field to 1 but does not pass it on, so the field and
    // the systems differ until a replay or a new setPlaySpeed.
    EXPECT_FLOAT_EQ(group->speed, 1.0f);
    EXPECT_FLOAT_EQ(embers->playbackSpeed(), 3.0f) << "a running group keeps the systems' speed";

    group->Stop();
    group->setEnabled(false);
    group->setEnabled(true);
    EXPECT_FALSE(group->stoped);
    EXPECT_TRUE(allEmitting(true));
    EXPECT_FLOAT_EQ(embers->playbackSpeed(), 1.0f);
}

TEST_F(ParticleHelpersTest, ARandomTimeEffectComesAndGoesForItsRandomTimes) {
    // With equal ends the stopped and playing spans are fixed; only the first wait is drawn.
    const uint32_t seed = 7;
    Random::initState(seed);
    // This draw is thrown away: the component is expected to draw one value before its first wait,
    // and the sequence here must stay in line with it. Reseeding afterwards lets the component
    // meet the same numbers.
    Random::range(1.0f, 1.0f);
    const float firstWait = Random::range(0.0f, 1.0f);
    Random::initState(seed);

    // Created inactive so that the spans can be set before activation, which is when the component
    // starts and draws its first wait.
    SceneObject* object = inactive("Fireflies");
    SceneObject* swarm = child("Swarm", object);
    ParticleSystem* system = makeSystem(swarm);
    auto* random = object->addComponent<CxRandomTimeParticle>();
    random->m_minDisTime = random->m_maxDisTime = 1.0f;
    random->m_minPlayTime = random->m_maxPlayTime = 0.5f;
    object->setActive(true);

    ASSERT_EQ(random->m_particls.size(), 1u);
    EXPECT_TRUE(random->stoped);
    EXPECT_FALSE(system->isEmitting());
    EXPECT_FLOAT_EQ(random->m_delay, firstWait);

    double elapsed = 0.0;
    while (random->stoped && elapsed < 2.0) {
        step();
        elapsed += 0.25;
    }
    // The switch falls on the first frame that reaches the wait, so less than one frame late: a
    // wait of 0.6 would end at 0.75.
    EXPECT_GE(elapsed, firstWait);
    EXPECT_LT(elapsed, firstWait + 0.25);
    EXPECT_TRUE(system->isEmitting());
    EXPECT_NEAR(random->m_delay, 0.5f, 1e-6f);
    step(2);
    EXPECT_TRUE(random->stoped) << "plays for half a second";
    EXPECT_FALSE(system->isEmitting());
    EXPECT_NEAR(random->m_delay, 1.0f, 1e-6f);
    step(4);
    EXPECT_FALSE(random->stoped) << "off for a second";
}

TEST_F(ParticleHelpersTest, ARandomTimeEffectKeepsTheSystemsItWasGiven) {
    SceneObject* object = inactive("Sparks");
    auto* random = object->addComponent<CxRandomTimeParticle>();
    // Smoke does not lie below Sparks, so it can only be stopped through this list; a list that is
    // already filled is not collected anew.
    random->m_particls = {Ref<ParticleSystem>(smoke)};
    object->setActive(true);
    ASSERT_EQ(random->m_particls.size(), 1u);
    EXPECT_FALSE(smoke->isEmitting());
    EXPECT_TRUE(blast->isEmitting());
    // Nothing is seeded here, so only the range of the first wait can be checked, not its value.
    EXPECT_GE(random->m_delay, 0.0f);
    EXPECT_LE(random->m_delay, random->m_maxDisTime);
}

}  // namespace
}  // namespace fern::host::test
