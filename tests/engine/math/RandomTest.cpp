/*
 * Checks the random generator, which keeps its state between static calls. Each test seeds it
 * first, so its draws do not depend on the tests that ran before. Repeatability and degenerate
 * ranges are checked exactly; spread is judged over thousands of draws, with limits wide enough
 * for ordinary chance.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <set>
#include <vector>

#include "engine/math/Random.h"

namespace fern {
namespace {

// Seeding on entry restarts the sequence, so two calls with the same seed must agree whatever was
// drawn in between.
std::vector<uint32_t> draw(uint32_t seed, int n) {
    Random::initState(seed);
    std::vector<uint32_t> out;
    for (int i = 0; i < n; ++i)
        out.push_back(Random::next());
    return out;
}

TEST(RandomTest, EqualSeedsGiveEqualSequencesAndOtherSeedsOthers) {
    EXPECT_EQ(draw(7, 16), draw(7, 16));
    EXPECT_NE(draw(7, 16), draw(8, 16));
    // A sequence of this generator does not repeat early.
    auto values = draw(1, 1000);
    EXPECT_EQ(std::set<uint32_t>(values.begin(), values.end()).size(), 1000u);
}

TEST(RandomTest, FloatsStayInsideTheirRangeAndSpreadOverIt) {
    Random::initState(3);
    float lowest = 1, highest = 0;
    double sum = 0;
    for (int i = 0; i < 20000; ++i) {
        float v = Random::value();
        ASSERT_GE(v, 0.0f);
        ASSERT_LE(v, 1.0f);
        lowest = std::min(lowest, v);
        highest = std::max(highest, v);
        sum += v;
        float r = Random::range(5.0f, 10.0f);
        ASSERT_GE(r, 5.0f);
        ASSERT_LE(r, 10.0f);
        // Float bounds may come in either order; the result lies between them.
        float reversed = Random::range(2.0f, -2.0f);
        ASSERT_GE(reversed, -2.0f);
        ASSERT_LE(reversed, 2.0f);
    }
    // About 20 of 20000 even draws should fall below 0.001, and as many above 0.999.
    EXPECT_LT(lowest, 0.001f);
    EXPECT_GT(highest, 0.999f);
    // The mean of 20000 even draws strays by about 0.002, so 0.01 is roughly five times that.
    EXPECT_NEAR(sum / 20000, 0.5, 0.01);
    EXPECT_EQ(Random::range(4.0f, 4.0f), 4.0f);
}

TEST(RandomTest, WholeNumbersExcludeOrIncludeTheUpperEnd) {
    Random::initState(11);
    std::set<int> exclusive, inclusive;
    for (int i = 0; i < 2000; ++i) {
        exclusive.insert(Random::range(0, 4));
        inclusive.insert(Random::rangeInclusive(-2, 2));
    }
    EXPECT_EQ(exclusive, (std::set<int>{0, 1, 2, 3}));
    EXPECT_EQ(inclusive, (std::set<int>{-2, -1, 0, 1, 2}));
    EXPECT_EQ(Random::range(5, 5), 5);
    // For whole numbers an empty or reversed range returns the first argument.
    EXPECT_EQ(Random::range(5, 1), 5);
    EXPECT_EQ(Random::rangeInclusive(5, 1), 5);
    // The widest ranges do not overflow.
    int wide = Random::rangeInclusive(std::numeric_limits<int>::min(), std::numeric_limits<int>::max());
    (void)wide;
    int high = Random::range(std::numeric_limits<int>::max() - 1, std::numeric_limits<int>::max());
    EXPECT_EQ(high, std::numeric_limits<int>::max() - 1);
}

TEST(RandomTest, SpherePointsLieOnOrInsideTheUnitSphereInEveryDirection) {
    Random::initState(5);
    Vector3 mean;
    for (int i = 0; i < 5000; ++i) {
        Vector3 on = Random::onUnitSphere();
        ASSERT_NEAR(on.magnitude(), 1.0f, 1e-4f);
        mean += on;
        ASSERT_LE(Random::insideUnitSphere().magnitude(), 1.0001f);
    }
    mean /= 5000.0f;
    // Even directions nearly cancel: the mean of 5000 has a typical length of 1 / sqrt(5000),
    // about 0.014. A favoured direction would push it past the limit.
    EXPECT_LT(mean.magnitude(), 0.05f);
}

}  // namespace
}  // namespace fern
