/*
 * Plays animations on numbered tracks and checks the events, track times and poses that result.
 * The fixture parses a small skeleton, and a listener writes each event as "kind track animation".
 * Tests advance time with updates of mostly 0.25 s and then take the events gathered since the
 * last look. The cases go from a single entry through queues, delays and layered poses to refused
 * input and listeners that change the state during an update.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/render/AnimationState.h"
#include "engine/render/SkeletonData.h"
#include "support/LogCapture.h"

namespace fern::test {
namespace {

// Durations and frame times are binary fractions, so track times add up exactly.
const char* const kSkeleton = R"({
  "format": 1,
  "animations": [
    {"name": "walk", "duration": 1, "tracks": [{"property": "leg", "keys": [[0, 0], [1, 8]]}]},
    {"name": "shoot", "duration": 0.5, "tracks": [{"property": "arm", "keys": [[0, 1], [0.5, 3]]},
                                                  {"property": "leg", "keys": [[0, -1]]}]},
    {"name": "die", "duration": 0.75}
  ]
})";

// The state is given a raw pointer to the skeleton data, so data is declared before state and
// outlives it when the fixture is destroyed.
class AnimationStateTest : public ::testing::Test {
protected:
    void SetUp() override {
        std::string error;
        data = SkeletonData::parse(kSkeleton, "soldier", error);
        ASSERT_TRUE(data) << error;
        state = std::make_unique<AnimationState>(data.get());
        state->addListener([this](const AnimationEvent& e) {
            const char* kind = e.type == AnimationEventType::Start ? "start"
                               : e.type == AnimationEventType::End ? "end"
                                                                   : "complete";
            events.push_back(std::string(kind) + " " + std::to_string(e.track) + " " + e.animation);
        });
    }
    // Joins the events with "|" in order of arrival and empties the list, so each check sees only
    // what happened since the previous one. Calls whose result is dropped just discard the setup
    // events.
    std::string take() {
        std::string out;
        for (const auto& e : events)
            out += (out.empty() ? "" : "|") + e;
        events.clear();
        return out;
    }
    // Dereferences state on every pass. A test whose listener destroys the state must let that
    // happen in the last of the counted updates.
    void frames(int count, float dt = 0.25f) {
        for (int i = 0; i < count; ++i)
            state->update(dt);
    }

    LogCapture log;
    std::unique_ptr<SkeletonData> data;
    std::unique_ptr<AnimationState> state;
    std::vector<std::string> events;
};

// Start is sent from within setAnimation, before any update. Shoot lasts 0.5 s, so the second
// frame completes it. Complete does not mean End: the entry stays current, and its animation time
// is held at the duration while updates go on.
TEST_F(AnimationStateTest, ASetAnimationStartsAtOnceAndCompletesOnceAtItsEnd) {
    TrackEntry* entry = state->setAnimation(0, "shoot", false);
    ASSERT_NE(entry, nullptr);
    EXPECT_EQ(take(), "start 0 shoot");
    EXPECT_FLOAT_EQ(entry->duration(), 0.5f);
    frames(1);
    EXPECT_EQ(take(), "");
    frames(1);
    EXPECT_EQ(take(), "complete 0 shoot");
    frames(4);
    EXPECT_EQ(take(), "") << "a finished entry completes once and stays current";
    EXPECT_EQ(state->current(0), entry);
    EXPECT_FLOAT_EQ(entry->animationTime(), 0.5f) << "held at its end";
}

// Walk lasts 1 s, or four frames. After six frames the track is at 1.5 s and the animation time
// has wrapped to 0.5.
TEST_F(AnimationStateTest, ALoopingEntryCompletesEveryPass) {
    TrackEntry* entry = state->setAnimation(1, "walk", true);
    take();
    frames(4);
    EXPECT_EQ(take(), "complete 1 walk");
    frames(2);
    EXPECT_FLOAT_EQ(entry->animationTime(), 0.5f);
    frames(2);
    EXPECT_EQ(take(), "complete 1 walk");
    // From 2 s to 4 s covers two whole passes, yet only one event is sent.
    state->update(2.0f);
    EXPECT_EQ(take(), "complete 1 walk") << "one event per update, however many passes it covers";
}

// The queued die is dropped before it ever started, so it sends neither a start nor an end.
// Clearing the track ends the current entry in the same way but puts nothing in its place.
TEST_F(AnimationStateTest, SettingAnotherAnimationEndsTheCurrentAndDropsTheQueue) {
    state->setAnimation(0, "walk", true);
    state->addAnimation(0, "die", false, 0.0f);
    take();
    state->setAnimation(0, "shoot", false);
    EXPECT_EQ(take(), "end 0 walk|start 0 shoot");
    EXPECT_TRUE(state->queue(0).empty());
    state->clearTrack(0);
    EXPECT_EQ(take(), "end 0 shoot");
    EXPECT_EQ(state->current(0), nullptr);
}

// A delay of zero or less is counted from the end of the entry ahead and stored as a time from
// that entry's start: 0.5 + 0 = 0.5 for walk, and 1 - 0.25 = 0.75 for die.
TEST_F(AnimationStateTest, QueuedEntriesTakeOverAtTheEndOfThePassAheadPlusTheirDelay) {
    state->setAnimation(0, "shoot", false);
    state->addAnimation(0, "walk", false, 0.0f);   // at 0.5 s, when shoot ends
    state->addAnimation(0, "die", false, -0.25f);  // 0.25 s before walk ends: at 1.25 s
    ASSERT_EQ(state->queue(0).size(), 2u);
    EXPECT_FLOAT_EQ(state->queue(0)[0]->delay(), 0.5f);
    EXPECT_FLOAT_EQ(state->queue(0)[1]->delay(), 0.75f);
    take();
    frames(2);
    // At the moment of handover the finished entry completes first, then ends, and only then does
    // the next one start.
    EXPECT_EQ(take(), "complete 0 shoot|end 0 shoot|start 0 walk");
    EXPECT_EQ(state->current(0)->animationName(), "walk");
    EXPECT_FLOAT_EQ(state->current(0)->trackTime(), 0.0f);
    frames(3);
    EXPECT_EQ(take(), "end 0 walk|start 0 die") << "walk never completed";
    frames(3);
    EXPECT_EQ(take(), "complete 0 die");
}

// Walk has already run 0.125 s when shoot is queued, but the delay still counts from walk's own
// start. The updates bring walk to 0.375 and then 0.625 s; shoot was due at 0.5, so it begins with
// the remaining 0.125 s already on its clock.
TEST_F(AnimationStateTest, APositiveDelayCountsFromTheStartOfTheEntryAhead) {
    state->setAnimation(0, "walk", true);
    state->update(0.125f);
    state->addAnimation(0, "shoot", false, 0.5f);
    take();
    state->update(0.25f);
    EXPECT_EQ(take(), "");
    state->update(0.25f);  // 0.625 s into walk: shoot is due since 0.5 s
    EXPECT_EQ(take(), "end 0 walk|start 0 shoot");
    EXPECT_FLOAT_EQ(state->current(0)->trackTime(), 0.125f) << "the time past its start is its own";
}

// With nothing ahead of it, the entry becomes current and sends its start at once, but its track
// time stays at 0 until the delay has passed. After three frames it is 0.25 s in, halfway through
// the arm keys from 1 to 3, which gives 2.
TEST_F(AnimationStateTest, AQueueOnAnEmptyTrackWaitsForItsDelay) {
    SkeletonPose pose;
    TrackEntry* entry = state->addAnimation(2, "shoot", false, 0.5f);
    ASSERT_NE(entry, nullptr);
    EXPECT_EQ(take(), "start 2 shoot");
    frames(1);
    state->apply(pose);
    EXPECT_TRUE(pose.empty()) << "an entry still waiting poses nothing";
    frames(1);
    EXPECT_FLOAT_EQ(entry->trackTime(), 0.0f);
    frames(1);
    state->apply(pose);
    EXPECT_FLOAT_EQ(pose.at("arm"), 2.0f);
}

// One frame of 0.25 s at scale 2 moves the track 0.5 s. A negative scale is refused and leaves the
// old one, while zero is accepted and freezes the track.
TEST_F(AnimationStateTest, TimeScaleMultipliesEveryUpdate) {
    TrackEntry* entry = state->setAnimation(0, "walk", true);
    state->setTimeScale(2.0f);
    frames(1);
    EXPECT_FLOAT_EQ(entry->trackTime(), 0.5f);
    state->setTimeScale(-1.0f);
    EXPECT_FLOAT_EQ(state->timeScale(), 2.0f) << "refused";
    state->setTimeScale(0.0f);
    frames(3);
    EXPECT_FLOAT_EQ(entry->trackTime(), 0.5f);
    state->update(-1.0f);
    EXPECT_FLOAT_EQ(entry->trackTime(), 0.5f) << "time never runs back";
}

// After 0.25 s walk puts the leg at 2, a quarter of the way from 0 to 8, and shoot holds it at -1.
// Tracks are applied in rising order, so shoot's value is the one left. Applying writes only the
// channels that are animated, so the head keeps its 7.
TEST_F(AnimationStateTest, LaterTracksPoseOverEarlierOnesAndOtherChannelsStay) {
    SkeletonPose pose{{"head", 7.0f}};
    state->setAnimation(0, "walk", true);
    state->setAnimation(1, "shoot", false);
    frames(1);
    state->apply(pose);
    EXPECT_FLOAT_EQ(pose.at("leg"), -1.0f) << "track 1 wins";
    EXPECT_FLOAT_EQ(pose.at("arm"), 2.0f);
    EXPECT_FLOAT_EQ(pose.at("head"), 7.0f);
    state->clearTrack(1);
    state->apply(pose);
    EXPECT_FLOAT_EQ(pose.at("leg"), 2.0f);
}

// Each refusal returns null and sends no event. Track numbers run from 0 to kMaxTracks - 1, so
// kMaxTracks itself is already out of range.
TEST_F(AnimationStateTest, UnknownAnimationsAndBadTracksAreRefused) {
    EXPECT_EQ(state->setAnimation(0, "fly", true), nullptr);
    EXPECT_TRUE(log.contains("no animation 'fly' in skeleton 'soldier'"));
    EXPECT_EQ(state->setAnimation(-1, "walk", true), nullptr);
    EXPECT_EQ(state->addAnimation(AnimationState::kMaxTracks, "walk", true, 0.0f), nullptr);
    EXPECT_EQ(state->addAnimation(0, "walk", true, std::numeric_limits<float>::quiet_NaN()), nullptr);
    EXPECT_EQ(take(), "");
}

// Both callbacks act from inside update. The fixture's listener was added first, so it records
// each event before this one reacts to it. Completing shoot replaces it with die in the same
// update, and completing die destroys the state while its own update is still running.
TEST_F(AnimationStateTest, ListenersMayCallBackIntoTheStateOrDestroyIt) {
    state->addListener([this](const AnimationEvent& e) {
        if (e.type == AnimationEventType::Complete && e.animation == "shoot")
            state->setAnimation(0, "die", false);
        if (e.type == AnimationEventType::Complete && e.animation == "die") state.reset();
    });
    state->setAnimation(0, "shoot", false);
    frames(2);
    EXPECT_EQ(take(), "start 0 shoot|complete 0 shoot|end 0 shoot|start 0 die");
    // Die lasts 0.75 s, so the state disappears in the third and last update.
    frames(3);
    EXPECT_EQ(state, nullptr);
    EXPECT_EQ(take(), "complete 0 die");
}

// The listener hears walk start and is then removed, so it misses both the end of walk and the
// start of shoot.
TEST_F(AnimationStateTest, ARemovedListenerHearsNothingMore) {
    int heard = 0;
    int id = state->addListener([&](const AnimationEvent&) { ++heard; });
    state->setAnimation(0, "walk", true);
    state->removeListener(id);
    state->setAnimation(0, "shoot", true);
    EXPECT_EQ(heard, 1);
}

}  // namespace
}  // namespace fern::test
