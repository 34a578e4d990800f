/*
 * Checks the AcEase curves against independent double-precision formulas. The table from curves()
 * pairs a factory for each curve with its formula, and one test walks that table over a grid of
 * rates and progress values within a small tolerance. The other tests compare exactly where a
 * curve has a fixed or easily computed value, and check the overshoot and the float constants.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "host/actions/AcEase.h"

namespace fern::host::test {
namespace {

using Game::AcEase;

// The textbook curves in double precision, with the rate in place of the power, the period or the overshoot.
constexpr double pi = 3.14159265358979323846;

// The 0.001 offset makes the curve end at 0.999. Without the special case p = 0 would give 2^-10 -
// 0.001, slightly below zero.
double inExpo(double p) {
    return p == 0.0 ? 0.0 : std::pow(2.0, 10.0 * (p - 1.0)) - 0.001;
}
// The formula alone would reach only 1 - 2^-10 at p = 1, so that end is pinned.
double outExpo(double p) {
    return p == 1.0 ? 1.0 : 1.0 - std::pow(2.0, -10.0 * p);
}
double inOutExpo(double p) {
    if (p == 0.0 || p == 1.0) return p;
    if (p < 0.5) return 0.5 * std::pow(2.0, 10.0 * (2.0 * p - 1.0));
    return 0.5 * (2.0 - std::pow(2.0, -10.0 * (2.0 * p - 1.0)));
}
// The shift by a quarter period puts the sine at -1 when p = 1, so the formula meets the pinned 1
// there. At p = 0 it would generally leave a small remainder, up to 2^-10, which the pin removes.
double inElastic(double p, double period) {
    if (p == 0.0 || p == 1.0) return p;
    double t = p - 1.0;
    return -std::pow(2.0, 10.0 * t) * std::sin((t - period / 4.0) * 2.0 * pi / period);
}
double outElastic(double p, double period) {
    if (p == 0.0 || p == 1.0) return p;
    return std::pow(2.0, -10.0 * p) * std::sin((p - period / 4.0) * 2.0 * pi / period) + 1.0;
}
// The halves meet at p = 0.5: t is 0, the sine is -1, and the second branch gives -0.5 + 1 = 0.5.
double inOutElastic(double p, double period) {
    if (p == 0.0 || p == 1.0) return p;
    double t = 2.0 * p - 1.0;
    double s = std::sin((t - period / 4.0) * 2.0 * pi / period);
    return t < 0.0 ? -0.5 * std::pow(2.0, 10.0 * t) * s : 0.5 * std::pow(2.0, -10.0 * t) * s + 1.0;
}
double inBack(double p, double s) {
    return p * p * ((s + 1.0) * p - s);
}
// This is inBack turned around: outBack(p) equals 1 - inBack(1 - p).
double outBack(double p, double s) {
    double t = p - 1.0;
    return t * t * ((s + 1.0) * t + s) + 1.0;
}
// The overshoot is used unscaled in both halves. At p = 0.5 the second branch has t = -1 and gives
// 0.5 * -1 + 1 = 0.5, whatever s is.
double inOutBack(double p, double s) {
    double t = 2.0 * p;
    if (t < 1.0) return 0.5 * t * t * ((s + 1.0) * t - s);
    t -= 2.0;
    return 0.5 * t * t * ((s + 1.0) * t + s) + 1.0;
}

struct Curve {
    std::string name;
    std::function<std::shared_ptr<AcEase::BaseEase>(float rate)> make;
    std::function<double(double p, double rate)> expected;
};

template <class E>
std::function<std::shared_ptr<AcEase::BaseEase>(float)> rated() {
    return [](float rate) { return std::make_shared<E>(rate); };
}
// Drops the rate so that curves without one fit the same factory signature as the rated ones.
template <class E>
std::function<std::shared_ptr<AcEase::BaseEase>(float)> plain() {
    return [](float) { return std::make_shared<E>(); };
}

std::vector<Curve> curves() {
    return {
        {"BaseEase", plain<AcEase::BaseEase>(), [](double p, double) { return p; }},
        {"RateEase", rated<AcEase::RateEase>(), [](double p, double) { return p; }},
        {"EaseIn", rated<AcEase::EaseIn>(), [](double p, double r) { return std::pow(p, r); }},
        {"EaseOut", rated<AcEase::EaseOut>(), [](double p, double r) { return std::pow(p, 1.0 / r); }},
        {"EaseInOut", rated<AcEase::EaseInOut>(),
         [](double p, double r) {
             return p < 0.5 ? 0.5 * std::pow(2.0 * p, r) : 1.0 - 0.5 * std::pow(2.0 - 2.0 * p, r);
         }},
        {"EaseInExpo", plain<AcEase::EaseInExpo>(), [](double p, double) { return inExpo(p); }},
        {"EaseOutExpo", plain<AcEase::EaseOutExpo>(), [](double p, double) { return outExpo(p); }},
        {"EaseInOutExpo", plain<AcEase::EaseInOutExpo>(), [](double p, double) { return inOutExpo(p); }},
        {"EaseInSine", plain<AcEase::EaseInSine>(),
         [](double p, double) { return 1.0 - std::cos(p * pi / 2.0); }},
        {"EaseOutSine", plain<AcEase::EaseOutSine>(),
         [](double p, double) { return std::sin(p * pi / 2.0); }},
        {"EaseInOutSine", plain<AcEase::EaseInOutSine>(),
         [](double p, double) { return -0.5 * (std::cos(pi * p) - 1.0); }},
        {"EaseInElastic", rated<AcEase::EaseInElastic>(), inElastic},
        {"EaseOutElastic", rated<AcEase::EaseOutElastic>(), outElastic},
        {"EaseInOutElastic", rated<AcEase::EaseInOutElastic>(), inOutElastic},
        {"EaseInBack", rated<AcEase::EaseInBack>(), inBack},
        {"EaseOutBack", rated<AcEase::EaseOutBack>(), outBack},
        {"EaseInOutBack", rated<AcEase::EaseInOutBack>(), inOutBack},
    };
}

TEST(EaseTest, EveryCurveMatchesItsTextbookFormula) {
    const std::vector<float> progress = {0.0f,  0.05f, 0.1f,  0.2f, 0.25f, 0.3f,  0.45f, 0.5f,
                                         0.55f, 0.7f,  0.75f, 0.8f, 0.9f,  0.95f, 1.0f};
    for (const Curve& c : curves()) {
        // One set of rates serves as power, period and overshoot alike; curves made by plain()
        // just repeat the same check.
        for (float rate : {0.3f, 0.45f, 1.70158f, 2.0f, 3.0f}) {
            std::shared_ptr<AcEase::BaseEase> ease = c.make(rate);
            for (float p : progress) {
                double expected = c.expected(p, rate);
                // The tolerance is absolute up to a magnitude of 1 and relative above it, since
                // overshooting curves can exceed 1.
                EXPECT_NEAR(ease->ProcessPercent(p), expected, 1e-5 * std::fmax(1.0, std::fabs(expected)))
                    << c.name << " rate " << rate << " at " << p;
            }
        }
    }
}

TEST(EaseTest, EndValuesAreExactWhereTheCurvesPinThem) {
    EXPECT_EQ(AcEase::EaseInExpo().ProcessPercent(1.0f), 0.999f) << "ends short of 1";
    EXPECT_EQ(AcEase::EaseInExpo().ProcessPercent(0.0f), 0.0f);
    EXPECT_EQ(AcEase::EaseOutExpo().ProcessPercent(1.0f), 1.0f);
    EXPECT_EQ(AcEase::EaseInOutExpo().ProcessPercent(0.0f), 0.0f);
    EXPECT_EQ(AcEase::EaseInOutExpo().ProcessPercent(1.0f), 1.0f);
    for (float rate : {0.3f, 2.0f}) {
        EXPECT_EQ(AcEase::EaseInElastic(rate).ProcessPercent(1.0f), 1.0f);
        EXPECT_EQ(AcEase::EaseOutElastic(rate).ProcessPercent(0.0f), 0.0f);
        EXPECT_EQ(AcEase::EaseInOutElastic(rate).ProcessPercent(1.0f), 1.0f);
        EXPECT_EQ(AcEase::EaseOutBack(rate).ProcessPercent(1.0f), 1.0f);
        EXPECT_EQ(AcEase::EaseInBack(rate).ProcessPercent(0.0f), 0.0f);
        EXPECT_EQ(AcEase::EaseInOutBack(rate).ProcessPercent(1.0f), 1.0f);
    }
    // Hand values: powers of two are exact.
    EXPECT_EQ(AcEase::EaseIn(2.0f).ProcessPercent(0.5f), 0.25f);
    EXPECT_EQ(AcEase::EaseOut(2.0f).ProcessPercent(0.25f), 0.5f);
    // The first half is a squeezed power curve: 0.5 * (2 * 0.25)^2 = 0.125. The next check is its
    // mirror, 1 - 0.125 = 0.875.
    EXPECT_EQ(AcEase::EaseInOut(2.0f).ProcessPercent(0.25f), 0.125f);
    EXPECT_EQ(AcEase::EaseInOut(2.0f).ProcessPercent(0.75f), 0.875f);
    // 2^(10 * (0.5 - 1)) is 2^-5 = 0.03125, less the curve's offset.
    EXPECT_EQ(AcEase::EaseInExpo().ProcessPercent(0.5f), 0.03125f - 0.001f);
}

TEST(EaseTest, BackAndElasticCurvesLeaveZeroToOne) {
    // 0.0625 * (2.70158 * 0.25 - 1.70158) is about -0.064; the mirrored curve below reaches about
    // 1.064.
    EXPECT_LT(AcEase::EaseInBack(1.70158f).ProcessPercent(0.25f), 0.0f);
    EXPECT_GT(AcEase::EaseOutBack(1.70158f).ProcessPercent(0.75f), 1.0f);
    // 2^-1 * sin(pi / 6) + 1 is about 1.25, and the mirrored point in the next check is about
    // -0.25.
    EXPECT_GT(AcEase::EaseOutElastic(0.3f).ProcessPercent(0.1f), 1.0f);
    EXPECT_LT(AcEase::EaseInElastic(0.3f).ProcessPercent(0.9f), 0.0f);
}

TEST(EaseTest, TheConstantsAreTheSinglePrecisionOnes) {
    EXPECT_EQ(AcEase::kM_PI, 3.1415927f);
    EXPECT_EQ(AcEase::kM_PI_2, 1.5707964f);
    EXPECT_EQ(AcEase::kM_PI_X_2, 6.2831855f);
    EXPECT_EQ(AcEase::kM_PI, static_cast<float>(pi));
    EXPECT_EQ(AcEase::RateEase(5.0f).m_fRate, 5.0f) << "the rate given replaces the default";
}

}  // namespace
}  // namespace fern::host::test
