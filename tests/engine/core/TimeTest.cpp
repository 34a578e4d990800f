/*
 * Feeds frame lengths to the clock and checks scaled against unscaled time, the fixed-step loop
 * and the handling of unusable values.
 */
#include <gtest/gtest.h>

#include <limits>

#include "engine/core/Time.h"

namespace fern {
namespace {

TEST(TimeTest, ScaledAndUnscaledClocks) {
    Time t;
    EXPECT_EQ(t.frameCount(), 0);
    t.beginFrame(0.1);
    EXPECT_EQ(t.frameCount(), 1);
    EXPECT_FLOAT_EQ(t.deltaTime(), 0.1f);
    t.setTimeScale(0.5f);
    t.beginFrame(0.2);
    EXPECT_FLOAT_EQ(t.deltaTime(), 0.1f);
    EXPECT_FLOAT_EQ(t.unscaledDeltaTime(), 0.2f);
    // Scaled time is 0.1 + 0.2 * 0.5 = 0.2, while unscaled time is 0.1 + 0.2 = 0.3.
    EXPECT_FLOAT_EQ(t.time(), 0.2f);
    EXPECT_FLOAT_EQ(t.unscaledTime(), 0.3f);
    // The scaled delta is capped; the unscaled one is not.
    t.setTimeScale(1.0f);
    t.beginFrame(2.0);
    EXPECT_FLOAT_EQ(t.deltaTime(), t.maximumDeltaTime());
    EXPECT_FLOAT_EQ(t.unscaledDeltaTime(), 2.0f);
}

TEST(TimeTest, FixedStepsReportTheirOwnDeltaAndTime) {
    Time t;
    t.beginFrame(0.05);
    int steps = 0;
    while (t.beginFixedStep()) {
        ++steps;
        EXPECT_FLOAT_EQ(t.deltaTime(), 0.02f);
        EXPECT_FLOAT_EQ(t.time(), 0.02f * steps);
        EXPECT_TRUE(t.inFixedTimeStep());
    }
    t.endFixedSteps();
    // 0.05 holds two steps of 0.02; the remaining 0.01 carries over to the next frame.
    EXPECT_EQ(steps, 2);
    // Once the steps have ended, deltaTime is the frame's own again.
    EXPECT_FLOAT_EQ(t.deltaTime(), 0.05f);
    EXPECT_FLOAT_EQ(t.fixedTime(), 0.04f);
    t.beginFrame(0.01);
    EXPECT_TRUE(t.beginFixedStep());  // 0.06 reached exactly
    EXPECT_FALSE(t.beginFixedStep());
}

TEST(TimeTest, BadValuesAreRefused) {
    Time t;
    t.setTimeScale(-1.0f);
    t.setTimeScale(std::numeric_limits<float>::quiet_NaN());
    EXPECT_FLOAT_EQ(t.timeScale(), 1.0f);
    t.setFixedDeltaTime(0.0f);
    EXPECT_FLOAT_EQ(t.fixedDeltaTime(), 0.02f);
    t.beginFrame(-5.0);
    t.beginFrame(std::numeric_limits<double>::infinity());
    EXPECT_FLOAT_EQ(t.time(), 0.0f);
    // Both refused lengths still count as frames but add no time.
    EXPECT_EQ(t.frameCount(), 2);
    EXPECT_GE(t.realtimeSinceStartup(), 0.0);
}

}  // namespace
}  // namespace fern
