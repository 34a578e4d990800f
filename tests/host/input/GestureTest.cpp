/*
 * Follows a stroke from its input points to the template it is recognized as. A `Gesture` collects
 * raw points and lays army points at a fixed interval, `GestureNormalizer` brings a stroke to a
 * common point count, size and centre, and `GestureRecognizer` compares it with finished templates
 * and writes the match into the gesture. The reference shapes and the seeded noise give repeatable
 * strokes. The program's allocation functions are replaced here so that the last test can count
 * what one recognition allocates.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <cmath>
#include <cstdlib>
#include <memory>
#include <new>
#include <random>
#include <string>
#include <vector>

#include "engine/core/Object.h"
#include "host/input/Gesture.h"
#include "host/input/GestureNormalizer.h"
#include "host/input/GestureRecognizer.h"
#include "host/input/GestureTemplate.h"
#include "support/LogCapture.h"

// The counting operator new and delete below pair malloc with free; once GCC inlines them it sees a free of
// what it takes for a new-expression's memory and warns.
#if defined(__GNUC__) && !defined(__clang__)
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"
#endif

// Counts allocations made while `gCounting` is set, to show that recognition allocates nothing once warm.
namespace {
// Both counters are constant-initialised, so allocations made while other globals are being
// constructed already find them valid. They are atomic because the replaced operators serve every
// thread of the program.
std::atomic<bool> gCounting{false};
std::atomic<long> gAllocations{0};
}  // namespace

// Replaces the global form for the whole test program; the default array form forwards to it, so
// arrays are counted too. Size 0 becomes 1 because `malloc(0)` may return null, and this form must
// return a valid pointer or throw.
void* operator new(std::size_t size) {
    if (gCounting) ++gAllocations;
    if (void* p = std::malloc(size ? size : 1)) return p;
    throw std::bad_alloc();
}
void operator delete(void* p) noexcept {
    std::free(p);
}
void operator delete(void* p, std::size_t) noexcept {
    std::free(p);
}
// The nothrow forms too (std::stable_sort's buffer uses them), so every allocation is paired with free.
void* operator new(std::size_t size, const std::nothrow_t&) noexcept {
    if (gCounting) ++gAllocations;
    // Here null is how failure is reported, so nothing is thrown.
    return std::malloc(size ? size : 1);
}
void operator delete(void* p, const std::nothrow_t&) noexcept {
    std::free(p);
}

namespace fern::host::test {
namespace {

constexpr float kPi = 3.14159265f;

// The size check is fatal because the loop indexes both lists. It only leaves this helper, though,
// and the calling test goes on.
void expectPoints(const std::vector<Vector2>& actual, const std::vector<Vector2>& expected,
                  float eps = 1e-4f) {
    ASSERT_EQ(actual.size(), expected.size());
    for (size_t i = 0; i < actual.size(); ++i) {
        EXPECT_NEAR(actual[i].x, expected[i].x, eps) << "point " << i;
        EXPECT_NEAR(actual[i].y, expected[i].y, eps) << "point " << i;
    }
}

TEST(GestureTest, ArmyPointsFallEveryIntervalWithTheSurplusCarriedOver) {
    Gesture g;
    EXPECT_EQ(g.ArmyInterval(), 80.0f);
    g.OnBegin({0, 0});
    g.AddPoint({100, 0});
    g.AddPoint({200, 0});
    // The first 100 lay a point at 80 and carry 20 over. The next point then needs only 60 more
    // and falls at 160, which leaves 200 - 160 = 40.
    expectPoints(g.ArmyPoints(), {{0, 0}, {80, 0}, {160, 0}});
    EXPECT_FLOAT_EQ(g.SurplusDistance(), 40.0f);
    expectPoints(g.RawPoints(), {{0, 0}, {100, 0}, {200, 0}});

    // Fed 30 apart along an L-shaped path of length 230, or in two long feeds: the same army points.
    Gesture fine, coarse;
    // Both strokes pass through the corner (120, 0), so their lengths agree: 120 + 110 = 230.
    // Points fall at 80 and at 160, the latter 40 past the corner, and 230 - 160 = 70 is left.
    // `OnEnd` adds its point as well, without which the last 20 of this stroke would be missing.
    fine.OnBegin({0, 0});
    for (int x = 30; x <= 120; x += 30)
        fine.AddPoint({static_cast<float>(x), 0});
    for (int y = 30; y <= 90; y += 30)
        fine.AddPoint({120, static_cast<float>(y)});
    fine.OnEnd({120, 110});
    coarse.OnBegin({0, 0});
    coarse.AddPoint({120, 0});
    coarse.OnEnd({120, 110});
    expectPoints(fine.ArmyPoints(), {{0, 0}, {80, 0}, {120, 40}});
    expectPoints(coarse.ArmyPoints(), fine.ArmyPoints());
    EXPECT_NEAR(fine.SurplusDistance(), 70.0f, 1e-4f);
    EXPECT_NEAR(coarse.SurplusDistance(), 70.0f, 1e-4f);

    fine.Reset();
    EXPECT_TRUE(fine.RawPoints().empty());
    EXPECT_EQ(fine.ArmyPointsCount(), 0);
    EXPECT_EQ(fine.LastPoint(), Vector2(0, 0));
}

TEST(GestureNormalizerTest, AStraightStrokeBecomesEvenPointsOfUnitLengthAroundTheOrigin) {
    // 32 points make 31 intervals, hence the division by 31 below. The length of 40 becomes 1 and
    // the mean moves to the origin.
    std::vector<Vector2> out = GestureNormalizer::Apply({{10, 20}, {50, 20}}, 32);
    ASSERT_EQ(out.size(), 32u);
    for (size_t i = 0; i < out.size(); ++i) {
        EXPECT_NEAR(out[i].x, -0.5f + static_cast<float>(i) / 31.0f, 1e-5f);
        EXPECT_NEAR(out[i].y, 0.0f, 1e-6f);
    }
}

TEST(GestureNormalizerTest, ASquareIsResampledAtItsCornersScaledAndCentred) {
    // Length 12 in 4 intervals of 3: the corners. Scaled by 1/3, the mean (0.4, 0.4) moves to the origin.
    const std::vector<Vector2> expected{
        {-0.4f, -0.4f}, {0.6f, -0.4f}, {0.6f, 0.6f}, {-0.4f, 0.6f}, {-0.4f, -0.4f}};
    // The centre is the mean of the points, not the middle of the box. The start corner counts
    // twice because the stroke closes there, so the mean of x is (0 + 1 + 1 + 0 + 0) / 5 = 0.4
    // rather than 0.5.
    expectPoints(GestureNormalizer::Apply({{0, 0}, {3, 0}, {3, 3}, {0, 3}, {0, 0}}, 5), expected);
    // Moved and ten times larger, fed with a repeated point: the same.
    expectPoints(
        GestureNormalizer::Apply({{100, 50}, {130, 50}, {130, 50}, {130, 80}, {100, 80}, {100, 50}}, 5),
        expected);
    // A wide box keeps its aspect ratio: divided by its width only.
    std::vector<Vector2> wide = GestureNormalizer::Apply({{0, 0}, {4, 0}, {4, 2}}, 4);
    ASSERT_EQ(wide.size(), 4u);
    // The length of 6 in 3 intervals gives (0, 0), (2, 0), (4, 0) and (4, 2). Divided by the width
    // of 4, the rise of 2 becomes 0.5; scaling each axis by itself would have made it 1.
    EXPECT_NEAR(wide[3].y - wide[0].y, 0.5f, 1e-5f);
}

TEST(GestureNormalizerTest, CoincidingPointsAreLeftAsTheyWere) {
    fern::test::LogCapture log;
    // A stroke without extent cannot be scaled to unit size. The three points come back as they
    // are, not resampled to 32, and an error is logged.
    const std::vector<Vector2> same{{7, 7}, {7, 7}, {7, 7}};
    expectPoints(GestureNormalizer::Apply(same, 32), same);
    EXPECT_TRUE(log.contains(LogLevel::Error, "Same Points! "));
    // Starts with a point in it, so the check below shows that the output is cleared even when the
    // call fails.
    std::vector<Vector2> out{{1, 1}};
    EXPECT_FALSE(GestureNormalizer::Apply({}, 32, out));
    EXPECT_TRUE(out.empty());
}

// Reference strokes, and strokes drawn after them by a seeded hand: turned by a few degrees, shaken, drawn at
// another speed (a different number of points) and at another place and size.
std::vector<Vector2> circle(int n) {
    std::vector<Vector2> pts;
    // Runs up to and including `n`, which gives n + 1 points with the last back on the first, up
    // to rounding.
    for (int i = 0; i <= n; ++i) {
        const float a = 2 * kPi * static_cast<float>(i) / static_cast<float>(n);
        pts.emplace_back(std::cos(a), std::sin(a));
    }
    return pts;
}

// Each segment gives `n` points from its start and leaves out its end, which the next segment
// starts with, so no corner is doubled. The final corner is added after the loop. Five corners
// with n = 8 give 4 * 8 + 1 = 33 points. `corners` must not be empty, as its last element is read.
std::vector<Vector2> polyline(const std::vector<Vector2>& corners, int n) {
    std::vector<Vector2> pts;
    for (size_t s = 0; s + 1 < corners.size(); ++s)
        for (int i = 0; i < n; ++i) {
            const float t = static_cast<float>(i) / static_cast<float>(n);
            pts.push_back(corners[s] + (corners[s + 1] - corners[s]) * t);
        }
    pts.push_back(corners.back());
    return pts;
}

std::vector<Vector2> zigzag(int n) {
    return polyline({{0, 0}, {1, 1}, {2, 0}, {3, 1}, {4, 0}}, n);
}
std::vector<Vector2> stroke(int n) {
    return polyline({{0, 0}, {5, 0.3f}}, n);
}
std::vector<Vector2> vee(int n) {
    return polyline({{0, 2}, {1, 0}, {2, 2}}, n);
}

// The noise is added before the scaling, so a deviation of 0.02 becomes 0.02 * 120 = 2.4 in the
// drawn stroke. The generator is taken by reference: every call continues its sequence, and two
// strokes of the same shape differ.
std::vector<Vector2> drawnAfter(const std::vector<Vector2>& shape, std::mt19937& random, float degrees) {
    std::normal_distribution<float> noise(0.0f, 0.02f);
    const float a = degrees * kPi / 180.0f;
    std::vector<Vector2> out;
    for (Vector2 p : shape) {
        Vector2 turned(p.x * std::cos(a) - p.y * std::sin(a), p.x * std::sin(a) + p.y * std::cos(a));
        out.push_back(Vector2(300, 200) + (turned + Vector2(noise(random), noise(random))) * 120.0f);
    }
    return out;
}

// The points must be added between `BeginPoints` and `EndPoints`; the finished template holds 32
// points whatever number went in. The caller has to pass it to `releaseObject` before the pointer
// frees it, as the fixture does.
std::unique_ptr<GestureTemplate> makeTemplate(const char* id, const std::vector<Vector2>& points) {
    auto t = std::make_unique<GestureTemplate>();
    t->templateId = id;
    t->BeginPoints();
    for (Vector2 p : points)
        t->AddPoint(p);
    t->EndPoints();
    return t;
}

class GestureRecognizerTest : public ::testing::Test {
protected:
    // The order is part of the fixture: tests refer to circle, zigzag, line and vee as
    // `templates[0]` to `templates[3]`. `owned` keeps the objects alive, and `templates` holds
    // plain pointers to them in the same order.
    void SetUp() override {
        owned.push_back(makeTemplate("circle", circle(64)));
        owned.push_back(makeTemplate("zigzag", zigzag(8)));
        owned.push_back(makeTemplate("line", stroke(10)));
        owned.push_back(makeTemplate("vee", vee(10)));
        for (auto& t : owned)
            templates.push_back(t.get());
    }
    void TearDown() override {
        for (auto& t : owned)
            releaseObject(*t);
    }
    // Needs at least one point, since the first one goes to `OnBegin`, which also clears an
    // earlier match in `g`. The recognizer lives only for this call, but the result points to a
    // template of the fixture and stays valid after it.
    GestureTemplate* recognize(const std::vector<Vector2>& points, Gesture& g, float max = 3.5f) {
        g.OnBegin(points.front());
        for (size_t i = 1; i < points.size(); ++i)
            g.AddPoint(points[i]);
        GestureRecognizer recognizer(templates, max);
        GestureTemplate* result = recognizer.Recognize(g);
        releaseObject(recognizer);
        return result;
    }
    fern::test::LogCapture log;
    std::vector<std::unique_ptr<GestureTemplate>> owned;
    std::vector<GestureTemplate*> templates;
};

TEST_F(GestureRecognizerTest, FinishedTemplatesHoldThirtyTwoPoints) {
    for (GestureTemplate* t : templates)
        EXPECT_EQ(t->PointCount(), 32) << t->TemplateID();
    // An index past the 32 points gives the zero vector.
    EXPECT_EQ(templates[0]->GetPoint(40), Vector2(0, 0));
}

TEST_F(GestureRecognizerTest, ShakenTurnedStrokesAtOtherSpeedsFindTheirTemplate) {
    // One generator serves all 36 strokes, so adding, removing or reordering cases changes the
    // noise in the ones after them.
    std::mt19937 random(1234);
    struct Case {
        const char* expected;
        std::vector<Vector2> (*shape)(int);
    };
    const Case cases[] = {{"circle", circle}, {"zigzag", zigzag}, {"line", stroke}, {"vee", vee}};
    for (const Case& c : cases)
        for (int n : {6, 15, 40})
            for (float degrees : {-4.0f, 0.0f, 3.0f}) {
                SCOPED_TRACE(std::string(c.expected) + " with " + std::to_string(n) + " points turned by " +
                             std::to_string(degrees));
                Gesture g;
                GestureTemplate* found = recognize(drawnAfter(c.shape(n), random, degrees), g);
                ASSERT_NE(found, nullptr);
                EXPECT_EQ(found->TemplateID(), c.expected);
                EXPECT_EQ(g.MatchTemplate(), found);
                EXPECT_GT(g.MatchScore(), 0.0f);
                EXPECT_LE(g.MatchScore(), 1.0f);
                // The score falls linearly from 1 at distance 0 to 0 at the maximum. With a
                // maximum of 3.5, a distance of 0.7 scores 2.8 / 3.5 = 0.8.
                EXPECT_NEAR(g.MatchScore(), (3.5f - g.MatchDistance()) / 3.5f, 1e-5f);
            }
}

TEST_F(GestureRecognizerTest, AnIdenticalStrokeScoresOneAndTheScoreFollowsTheMaximumDistance) {
    Gesture g;
    EXPECT_EQ(recognize(zigzag(8), g), templates[1]);
    EXPECT_NEAR(g.MatchDistance(), 0.0f, 1e-5f);
    EXPECT_NEAR(g.MatchScore(), 1.0f, 1e-5f);

    std::mt19937 random(7);
    Gesture shaken;
    const std::vector<Vector2> points = drawnAfter(vee(12), random, 10.0f);
    ASSERT_EQ(recognize(points, shaken), templates[3]);
    const float d = shaken.MatchDistance();
    ASSERT_GT(d, 0.0f);
    Gesture half;
    // With twice the measured distance as the maximum, the score is (2d - d) / 2d = 0.5.
    recognize(points, half, 2 * d);
    EXPECT_NEAR(half.MatchScore(), 0.5f, 1e-5f) << "half the maximum distance";
    Gesture none;
    // Puts in a match by hand, so that the null match checked below shows it was cleared and not
    // merely never set.
    none.OnRecognized(templates[0], 9.0f, 0.25f);
    EXPECT_EQ(recognize(points, none, d), nullptr) << "a distance of the maximum or more";
    EXPECT_EQ(none.MatchTemplate(), nullptr) << "the next OnBegin cleared it";
}

TEST_F(GestureRecognizerTest, TheEarliestOfEqualTemplatesWins) {
    auto twin = makeTemplate("zigzag-again", zigzag(8));
    // Both templates are built from the same points, so their distances to the stroke are equal
    // and only the position in the list can decide. The twin stands first, ahead of the fixture's
    // own zigzag.
    std::vector<GestureTemplate*> list{twin.get(), templates[1]};
    GestureRecognizer recognizer(list, 3.5f);
    Gesture g;
    g.OnBegin({0, 0});
    for (Vector2 p : zigzag(5))
        g.AddPoint(p);
    EXPECT_EQ(recognizer.Recognize(g), twin.get());
    releaseObject(recognizer);
    releaseObject(*twin);
}

TEST_F(GestureRecognizerTest, OnePointCoincidingPointsOrNoTemplatesGiveNothing) {
    GestureRecognizer recognizer(templates, 3.5f);
    Gesture g;
    g.OnRecognized(templates[2], 1.0f, 0.7f);
    EXPECT_EQ(recognizer.Recognize(g), nullptr) << "no points";
    g.OnBegin({5, 5});
    EXPECT_EQ(g.RawPoints().size(), 1u);
    EXPECT_EQ(recognizer.Recognize(g), nullptr) << "one point";
    g.AddPoint({5, 5});
    g.AddPoint({5, 5});
    // The `OnBegin` above cleared the match fields, so they are filled again here to show that a
    // failed recognition leaves them alone.
    g.OnRecognized(templates[2], 1.0f, 0.7f);
    EXPECT_EQ(recognizer.Recognize(g), nullptr) << "all in one place";
    EXPECT_TRUE(log.contains(LogLevel::Error, "Same Points! "));
    expectPoints(g.RawPoints(), {{5, 5}, {5, 5}, {5, 5}});
    EXPECT_EQ(g.MatchTemplate(), templates[2]) << "the match fields stay as they were";
    EXPECT_FLOAT_EQ(g.MatchScore(), 0.7f);
    releaseObject(recognizer);

    GestureRecognizer empty({}, 3.5f);
    g.OnBegin({0, 0});
    g.AddPoint({10, 10});
    EXPECT_EQ(empty.Recognize(g), nullptr);
    releaseObject(empty);
}

TEST_F(GestureRecognizerTest, RecognitionAllocatesNothingOnceWarm) {
    GestureRecognizer recognizer(templates, 3.5f);
    Gesture g;
    std::mt19937 random(99);
    g.OnBegin({0, 0});
    for (Vector2 p : drawnAfter(circle(48), random, 2.0f))
        g.AddPoint(p);
    // The first call lets the recognizer and the gesture grow their buffers. The second, on the
    // same objects, is the one counted.
    GestureTemplate* first = recognizer.Recognize(g);
    ASSERT_NE(first, nullptr);
    gAllocations = 0;
    // Counting is on for the one call only, since the assertions around it may allocate as well.
    gCounting = true;
    GestureTemplate* again = recognizer.Recognize(g);
    gCounting = false;
    EXPECT_EQ(again, first);
    EXPECT_EQ(gAllocations.load(), 0);
    releaseObject(recognizer);
}

}  // namespace
}  // namespace fern::host::test
