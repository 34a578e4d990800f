#include <gtest/gtest.h>

#include "engine/math/AnimationCurve.h"
#include "engine/math/Gradient.h"

namespace fern {
namespace {

TEST(AnimationCurveTest, HermiteBetweenKeysAndHeldOutside) {
    // Flat tangents: the smoothstep between 0 and 1.
    const AnimationCurve ease({{0, 0, 0, 0}, {2, 1, 0, 0}});
    EXPECT_FLOAT_EQ(ease.evaluate(1), 0.5f);
    EXPECT_NEAR(ease.evaluate(0.5f), 3 * 0.0625f - 2 * 0.015625f, 1e-6f);  // s = 0.25: 3s^2 - 2s^3
    EXPECT_FLOAT_EQ(ease.evaluate(-1), 0.0f);
    EXPECT_FLOAT_EQ(ease.evaluate(5), 1.0f);
    // Slopes 1 at both ends reproduce the line exactly.
    const AnimationCurve line = AnimationCurve::linear01();
    for (float t : {0.1f, 0.37f, 0.5f, 0.93f}) EXPECT_NEAR(line.evaluate(t), t, 1e-6f);
    EXPECT_FLOAT_EQ(AnimationCurve().evaluate(0.3f), 0.0f);
    AnimationCurve added;
    added.addKey({1, 4, 0, 0});
    added.addKey({0, 2, 0, 0});
    EXPECT_FLOAT_EQ(added.keys().front().value, 2.0f);
}

TEST(GradientTest, BlendsColourAndAlphaKeysAndClampsTime) {
    const Gradient standard;
    EXPECT_FLOAT_EQ(standard.evaluate(0.25f).r, 0.25f);
    EXPECT_FLOAT_EQ(standard.evaluate(-3).g, 0.0f);
    EXPECT_FLOAT_EQ(standard.evaluate(3).b, 1.0f);
    const Gradient keyed({{Color::red(), 0.2f}, {Color::blue(), 0.6f}}, {{1.0f, 0.0f}, {0.0f, 1.0f}});
    EXPECT_FLOAT_EQ(keyed.evaluate(0.1f).r, 1.0f);  // held before the first key
    EXPECT_FLOAT_EQ(keyed.evaluate(0.4f).r, 0.5f);
    EXPECT_FLOAT_EQ(keyed.evaluate(0.4f).b, 0.5f);
    EXPECT_FLOAT_EQ(keyed.evaluate(0.8f).b, 1.0f);  // held after the last key
    EXPECT_FLOAT_EQ(keyed.evaluate(0.75f).a, 0.25f);
}

}  // namespace
}  // namespace fern
