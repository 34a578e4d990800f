/*
 * Checks the scalar math helpers against values worked out by hand. The plain functions go through
 * one table, while approximate comparison, conversion to int and damped motion have tests of their
 * own. The damping test feeds its own results back in, step after step, and checks the path as
 * well as the end point.
 */
#include "engine/math/Mathf.h"

#include <gtest/gtest.h>

#include <climits>
#include <cmath>

namespace fern {
namespace {

TEST(Mathf, ScalarHelpers) {
    struct Case {
        const char* what;
        float got;
        float want;
    };
    // Some of the less obvious values: pingPong with length 3 repeats every 6, so 4 gives 6 - 4 =
    // 2 and 7 gives 1. A delta of 725 drops two full turns and leaves 5, and a half turn comes out
    // as +180, not -180. lerpAngle goes halfway along the 20 degrees from 350 and returns 360
    // without wrapping to 0. smoothStep at 0.25 is 3 * 0.0625 - 2 * 0.015625 = 0.15625.
    const Case cases[] = {
        {"clamp below", Mathf::clamp(-3.0f, -1.0f, 2.0f), -1.0f},
        {"clamp above", Mathf::clamp(5.0f, -1.0f, 2.0f), 2.0f},
        {"clamp01", Mathf::clamp01(0.25f), 0.25f},
        {"lerp clamps t", Mathf::lerp(2.0f, 4.0f, 1.5f), 4.0f},
        {"lerpUnclamped", Mathf::lerpUnclamped(2.0f, 4.0f, 1.5f), 5.0f},
        {"inverseLerp", Mathf::inverseLerp(10.0f, 20.0f, 12.5f), 0.25f},
        {"inverseLerp empty range", Mathf::inverseLerp(3.0f, 3.0f, 7.0f), 0.0f},
        {"moveTowards step", Mathf::moveTowards(1.0f, 10.0f, 2.0f), 3.0f},
        {"moveTowards backwards", Mathf::moveTowards(1.0f, -10.0f, 2.0f), -1.0f},
        {"moveTowards arrives", Mathf::moveTowards(1.0f, 1.5f, 2.0f), 1.5f},
        {"repeat positive", Mathf::repeat(7.5f, 3.0f), 1.5f},
        {"repeat negative", Mathf::repeat(-1.0f, 3.0f), 2.0f},
        {"repeat zero length", Mathf::repeat(5.0f, 0.0f), 0.0f},
        {"pingPong rising", Mathf::pingPong(1.0f, 3.0f), 1.0f},
        {"pingPong falling", Mathf::pingPong(4.0f, 3.0f), 2.0f},
        {"pingPong second lap", Mathf::pingPong(7.0f, 3.0f), 1.0f},
        {"deltaAngle wraps", Mathf::deltaAngle(350.0f, 10.0f), 20.0f},
        {"deltaAngle negative", Mathf::deltaAngle(10.0f, 350.0f), -20.0f},
        {"deltaAngle half turn", Mathf::deltaAngle(0.0f, 180.0f), 180.0f},
        {"deltaAngle many turns", Mathf::deltaAngle(0.0f, 725.0f), 5.0f},
        {"lerpAngle shortest way", Mathf::lerpAngle(350.0f, 10.0f, 0.5f), 360.0f},
        {"moveTowardsAngle", Mathf::moveTowardsAngle(350.0f, 10.0f, 5.0f), 355.0f},
        {"smoothStep middle", Mathf::smoothStep(0.0f, 10.0f, 0.5f), 5.0f},
        {"smoothStep quarter", Mathf::smoothStep(0.0f, 1.0f, 0.25f), 0.15625f},
        {"smoothStep clamps", Mathf::smoothStep(0.0f, 1.0f, 2.0f), 1.0f},
        {"sign of zero", Mathf::sign(0.0f), 1.0f},
        {"sign negative", Mathf::sign(-0.5f), -1.0f},
    };
    for (const Case& c : cases)
        EXPECT_NEAR(c.got, c.want, 1e-5f) << c.what;
}

TEST(Mathf, Approximately) {
    // The sum rounds to the next float above 1, so the two values really differ.
    EXPECT_TRUE(Mathf::approximately(1.0f, 1.0f + 1e-7f));
    EXPECT_FALSE(Mathf::approximately(1.0f, 1.0001f));
    EXPECT_TRUE(Mathf::approximately(1e6f, 1e6f + 0.5f));  // relative to the operands
    EXPECT_TRUE(Mathf::approximately(0.0f, 0.0f));
    // Close to zero the tolerance is tiny as well, so even 1e-30 counts as different from 0.
    EXPECT_FALSE(Mathf::approximately(0.0f, 1e-30f));
}

TEST(Mathf, IntegerConversionsNeverOverflow) {
    EXPECT_EQ(Mathf::floorToInt(-1.5f), -2);
    EXPECT_EQ(Mathf::ceilToInt(-1.5f), -1);
    // Ties go to the even neighbour: 2.5 gives 2 and 3.5 gives 4.
    EXPECT_EQ(Mathf::roundToInt(2.5f), 2);
    EXPECT_EQ(Mathf::roundToInt(3.5f), 4);
    // Converting a float outside the range of int is undefined in C++, so these results have to be
    // limited before the cast. NaN has no nearest integer and gives 0.
    EXPECT_EQ(Mathf::roundToInt(1e20f), INT_MAX);
    EXPECT_EQ(Mathf::floorToInt(-1e20f), INT_MIN);
    EXPECT_EQ(Mathf::roundToInt(std::nanf("")), 0);
}

TEST(Mathf, SmoothDampConvergesWithoutOvershoot) {
    float value = 0.0f;
    float velocity = 0.0f;
    float previous = value;
    for (int i = 0; i < 200; ++i) {
        // velocity is both read and updated by the call, so the same variable has to be passed at
        // each step. 200 steps of 0.02 cover 4 seconds, far longer than the smoothing time of 0.3.
        value = Mathf::smoothDamp(value, 10.0f, velocity, 0.3f, Mathf::kInfinity, 0.02f);
        ASSERT_GE(value, previous);
        ASSERT_LE(value, 10.0f);
        previous = value;
    }
    EXPECT_NEAR(value, 10.0f, 1e-3f);
    // The speed limit caps the first step.
    float limitedVelocity = 0.0f;
    float limited = Mathf::smoothDamp(0.0f, 1000.0f, limitedVelocity, 0.1f, 5.0f, 0.02f);
    // At 5 units per second a step of 0.02 covers about 0.1. The bound of 0.2 leaves some room,
    // yet is tiny next to the distance of 1000.
    EXPECT_LT(limited, 5.0f * 0.02f * 2.0f);
}

}  // namespace
}  // namespace fern
