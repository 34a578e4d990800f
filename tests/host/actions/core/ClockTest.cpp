/*
 * Checks the clock that the timed actions share: how frame times add up to progress, passes and
 * the finished state. Each tick steps the engine and updates the action, which adds the scaled
 * frame time to m_delta, takes whole passes out of it into m_loops and turns the rest into
 * m_percent, shaped by the ease if there is one. The last pass is the exception, since it holds
 * its end instead of wrapping to 0. setRepeat, setActive and recover change how this count runs,
 * stops or starts again.
 */
#include <cmath>
#include <limits>
#include <memory>

#include "ActionTestSupport.h"
#include "host/actions/AcDelayTime.h"
#include "host/actions/AcEase.h"
#include "host/actions/AcTimeAction.h"

namespace fern::host::test {
namespace {

using Game::AcEase;
using Game::AcTimeAction;

// Counts the starts of new passes.
class CountingAction : public AcTimeAction {
public:
    using AcTimeAction::AcTimeAction;
    // Called at most once per tick, so repeats counts the ticks that began a new pass and not the
    // passes themselves.
    void onRepeat() override { ++repeats; }
    int repeats = 0;
};

using ClockTest = ActionTest;

TEST_F(ClockTest, AFrameOfTwoAndAHalfPassesRepeatsOnceAndCarriesTheRest) {
    CountingAction a(0.125f);
    a.setRepeat(3);
    // 0.3125 / 0.125 is 2.5: two passes are counted, but onRepeat runs once, and the rest of
    // 0.0625 s is half of the third pass.
    tick(a, 0.3125);
    EXPECT_EQ(a.repeats, 1);
    EXPECT_EQ(a.m_loops, 2);
    EXPECT_FLOAT_EQ(a.m_percent, 0.5f);
    EXPECT_FALSE(a.finish());
    tick(a, 0.0625);
    EXPECT_EQ(a.m_loops, 3);
    EXPECT_EQ(a.m_percent, 1.0f);
    EXPECT_TRUE(a.finish());
    EXPECT_EQ(a.repeats, 1) << "the last pass ends without starting another";
}

TEST_F(ClockTest, AFrameBeyondTheLastPassEndsAtProgressOne) {
    CountingAction a(0.0625f);
    a.setRepeat(2);
    tick(a, 0.21875);  // 3.5 passes
    EXPECT_EQ(a.repeats, 1);
    // The count stops at the two passes asked for, although the frame was long enough for three.
    EXPECT_EQ(a.m_loops, 2);
    EXPECT_EQ(a.m_percent, 1.0f);
    EXPECT_TRUE(a.finish());
}

TEST_F(ClockTest, OnePassRunsToProgressOneAndFinishesThere) {
    CountingAction a(0.25f);
    tick(a, 0.0625);
    EXPECT_FLOAT_EQ(a.m_percent, 0.25f);
    EXPECT_FALSE(a.finish());
    tick(a, 0.125);
    EXPECT_FLOAT_EQ(a.m_percent, 0.75f);
    tick(a, 0.125);  // beyond the end: held at 1
    EXPECT_EQ(a.m_percent, 1.0f);
    EXPECT_TRUE(a.finish());
    EXPECT_EQ(a.repeats, 0);
}

TEST_F(ClockTest, RepeatCountsBelowOneRunWithoutEnd) {
    for (int times : {0, -1, -7}) {
        CountingAction a(0.125f);
        a.setRepeat(times);
        for (int i = 0; i < 40; ++i)
            tick(a, 0.1875);  // 1.5 passes a frame
        EXPECT_FALSE(a.finish()) << times;
        EXPECT_EQ(a.repeats, 40) << "once per tick, however many passes it covered";
        // 40 ticks of 1.5 passes make 60; every second tick ends on a whole pass, so the last one
        // leaves no rest and a progress of 0.
        EXPECT_EQ(a.m_loops, 60);
        EXPECT_FLOAT_EQ(a.m_percent, 0.0f);
    }
}

TEST_F(ClockTest, AFrameOfExactlyWholePassesDoesNotEndAnEndlessAction) {
    CountingAction a(0.125f);
    a.setRepeat(0);
    tick(a, 0.25);
    EXPECT_FALSE(a.finish());
    EXPECT_EQ(a.m_loops, 2);
    // With no rest left, an endless action stands at the start of its third pass and not at the
    // end of its second.
    EXPECT_EQ(a.m_percent, 0.0f);
    EXPECT_EQ(a.m_delta, 0.0f);

    CountingAction three(0.125f);
    three.setRepeat(3);
    tick(three, 0.25);
    EXPECT_FALSE(three.finish()) << "two of three passes are done";
    tick(three, 0.125);
    EXPECT_TRUE(three.finish());
    EXPECT_EQ(three.m_percent, 1.0f);
}

TEST_F(ClockTest, AZeroDurationCompletesInTheFirstTick) {
    AcTimeAction zero(0.0f);
    // The constructor raises a zero duration to a tiny positive one, while the default constructor
    // below leaves it at 0. Both must finish in their first tick without a progress that is not a
    // number.
    EXPECT_EQ(zero.m_duration, 0.0001f);
    tick(zero, 0.015625);
    EXPECT_EQ(zero.m_percent, 1.0f);
    EXPECT_TRUE(zero.finish());

    AcTimeAction none;
    EXPECT_EQ(none.m_duration, 0.0f);
    tick(none, 0.015625);
    EXPECT_EQ(none.m_percent, 1.0f);
    EXPECT_TRUE(none.finish());
}

TEST_F(ClockTest, DurationsThatAreNoLengthOfTimeRunAsZeroLength) {
    // NaN is listed beside a negative value because each comparison with it is false, so a plain
    // test for "less than zero" would let it through.
    for (float bad : {-1.0f, std::numeric_limits<float>::quiet_NaN()}) {
        AcTimeAction a(bad);
        EXPECT_EQ(a.m_duration, 0.0001f);
        tick(a, 0.015625);
        EXPECT_TRUE(a.finish());
        EXPECT_EQ(a.m_percent, 1.0f);
    }
    EXPECT_TRUE(log.contains(LogLevel::Warning, "AcTimeAction"));
}

TEST_F(ClockTest, AVeryShortEndlessPassKeepsTheFrameBounded) {
    CountingAction a(1e-30f);
    a.setRepeat(0);
    // 0.0625 / 1e-30 is about 6e28 passes, far too many to count one by one or to hold in an
    // int32_t, so the count has to saturate.
    tick(a, 0.0625);
    tick(a, 0.0625);
    EXPECT_FALSE(a.finish());
    EXPECT_EQ(a.repeats, 2);
    EXPECT_EQ(a.m_loops, std::numeric_limits<int32_t>::max()) << "the count stops at its largest value";
    EXPECT_GE(a.m_percent, 0.0f);
    EXPECT_LT(a.m_percent, 1.0f);
}

TEST_F(ClockTest, TheEaseShapesEveryTickAndTheEndOfTheLastPass) {
    AcTimeAction a(0.5f);
    a.SetEase(std::make_shared<AcEase::EaseIn>(2.0f));
    tick(a, 0.25);
    EXPECT_FLOAT_EQ(a.m_percent, 0.25f);
    tick(a, 0.25);
    EXPECT_EQ(a.m_percent, 1.0f);

    AcTimeAction expo(0.25f);
    expo.SetEase(std::make_shared<AcEase::EaseInExpo>());
    tick(expo, 0.3125);
    // The progress never reaches 1 here, so finish() must depend on the passes done and not on
    // m_percent.
    EXPECT_FLOAT_EQ(expo.m_percent, 0.999f) << "the eased end of the curve, not 1";
    EXPECT_TRUE(expo.finish());

    AcTimeAction cleared(0.5f);
    EXPECT_EQ(cleared.SetEase(std::make_shared<AcEase::EaseIn>(2.0f))->SetEase(nullptr), &cleared);
    tick(cleared, 0.25);
    // Clearing the ease brings back linear progress: 0.5 where the square would give 0.25.
    EXPECT_FLOAT_EQ(cleared.m_percent, 0.5f);
}

TEST_F(ClockTest, TheEaseAlsoShapesTheRestCarriedIntoTheNextPass) {
    AcTimeAction a(0.125f);
    a.setRepeat(0);
    a.SetEase(std::make_shared<AcEase::EaseIn>(2.0f));
    tick(a, 0.1875);  // 1.5 passes
    // The rest is half a pass, and the ease squares it: 0.5 * 0.5 = 0.25.
    EXPECT_FLOAT_EQ(a.m_percent, 0.25f);
}

// The clock reads the engine's scaled frame time, which the engine caps per frame (a stall of a second
// advances the game by the cap only); the actions follow the game clock, not the wall clock.
TEST_F(ClockTest, ALongFrameAdvancesByTheEnginesCappedFrameTime) {
    AcTimeAction a(1.0f);
    engine->time().setMaximumDeltaTime(0.25f);
    tick(a, 0.75);
    EXPECT_FLOAT_EQ(a.m_delta, 0.25f);
    EXPECT_FLOAT_EQ(a.m_percent, 0.25f);
}

TEST_F(ClockTest, AFrozenActionKeepsItsTime) {
    Game::AcDelayTime a(0.25f);
    tick(a, 0.125);
    a.setActive(false);
    tick(a, 0.125);
    tick(a, 0.125);
    // The two frames while inactive add nothing, though update() was called; the 0.125 s after
    // waking then complete the 0.25 s.
    EXPECT_FLOAT_EQ(a.m_delta, 0.125f);
    EXPECT_FALSE(a.finish());
    a.setActive(true);
    tick(a, 0.125);
    EXPECT_TRUE(a.finish());
}

TEST_F(ClockTest, RecoverStartsAgainFromNothing) {
    AcTimeAction a(0.125f);
    a.setRepeat(2);
    tick(a, 0.3125);
    ASSERT_TRUE(a.finish());
    a.recover();
    EXPECT_EQ(a.m_loops, 0);
    EXPECT_EQ(a.m_delta, 0.0f);
    EXPECT_EQ(a.m_percent, 0.0f);
    EXPECT_FALSE(a.finish());
    // recover() clears the time, the progress and the passes done but keeps the repeat count, so
    // the action can run again as configured.
    EXPECT_EQ(a.m_MaxLoops, 2);
}

TEST_F(ClockTest, TheClockIsScaledTime) {
    engine->time().setTimeScale(0.5f);
    AcTimeAction a(0.25f);
    tick(a, 0.25);
    EXPECT_FLOAT_EQ(a.m_percent, 0.5f);
    engine->time().setTimeScale(0.0f);
    tick(a, 0.25);
    EXPECT_FLOAT_EQ(a.m_percent, 0.5f);
}

TEST_F(ClockTest, SetRepeatRestartsTheCountAndChains) {
    AcTimeAction a(0.125f);
    tick(a, 0.0625);
    // Set by hand to a value that setRepeat must overwrite; otherwise the new count of 4 would
    // already be exceeded.
    a.m_loops = 5;
    EXPECT_EQ(a.setRepeat(4), &a);
    EXPECT_EQ(a.m_MaxLoops, 4);
    EXPECT_EQ(a.m_loops, 0);
}

}  // namespace
}  // namespace fern::host::test
