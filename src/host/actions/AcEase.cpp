/*
 * Computes the easing curves: each maps the progress p of a pass to the progress to apply, from p
 * and at most one rate. The curves made of two formulas double p and switch in the middle, where
 * both formulas give 0.5.
 */
#include "host/actions/AcEase.h"

#include <cmath>

namespace fern::host::Game {

namespace {

float pow2(float exponent) {
    return std::pow(2.0f, exponent);
}

}  // namespace

float AcEase::EaseIn::ProcessPercent(float p) const {
    return std::pow(p, m_fRate);
}

float AcEase::EaseOut::ProcessPercent(float p) const {
    return std::pow(p, 1.0f / m_fRate);
}

float AcEase::EaseInOut::ProcessPercent(float p) const {
    // With rate 2, p = 0.25 gives 0.5 * 0.5^2 = 0.125, and p = 0.75 gives 1 - 0.125 = 0.875.
    float q = p * 2.0f;
    if (q < 1.0f) return 0.5f * std::pow(q, m_fRate);
    return 1.0f - 0.5f * std::pow(2.0f - q, m_fRate);
}

float AcEase::EaseInExpo::ProcessPercent(float p) const {
    // The formula would give about -0.00002 here, as 2^-10 is slightly below 0.001.
    if (p == 0.0f) return 0.0f;
    return pow2(10.0f * (p - 1.0f)) - 0.001f;
}

float AcEase::EaseOutExpo::ProcessPercent(float p) const {
    if (p == 1.0f) return 1.0f;
    return 1.0f - pow2(-10.0f * p);
}

float AcEase::EaseInOutExpo::ProcessPercent(float p) const {
    if (p == 1.0f) return 1.0f;
    if (p == 0.0f) return 0.0f;
    // q runs from -1 to 1: p = 0.25 gives q = -0.5 and a result of 0.5 * 2^-5, about 0.016.
    float q = p * 2.0f - 1.0f;
    if (p * 2.0f < 1.0f) return 0.5f * pow2(10.0f * q);
    return 0.5f * (2.0f - pow2(-10.0f * q));
}

float AcEase::EaseInSine::ProcessPercent(float p) const {
    return 1.0f - std::cos(p * kM_PI_2);
}

float AcEase::EaseOutSine::ProcessPercent(float p) const {
    return std::sin(p * kM_PI_2);
}

float AcEase::EaseInOutSine::ProcessPercent(float p) const {
    return -0.5f * (std::cos(p * kM_PI) - 1.0f);
}

float AcEase::EaseInElastic::ProcessPercent(float p) const {
    // Without this, p = 0 could come out as much as about 0.001 away from 0. The rate is a divisor
    // below and must not be zero.
    if (p == 0.0f || p == 1.0f) return p;
    float q = p - 1.0f;
    return -pow2(10.0f * q) * std::sin((q - m_fRate / 4.0f) * kM_PI_X_2 / m_fRate);
}

float AcEase::EaseOutElastic::ProcessPercent(float p) const {
    if (p == 0.0f || p == 1.0f) return p;
    return pow2(-10.0f * p) * std::sin((p - m_fRate / 4.0f) * kM_PI_X_2 / m_fRate) + 1.0f;
}

float AcEase::EaseInOutElastic::ProcessPercent(float p) const {
    if (p == 0.0f || p == 1.0f) return p;
    float q = p * 2.0f - 1.0f;
    float s = std::sin((q - m_fRate / 4.0f) * kM_PI_X_2 / m_fRate);
    if (q < 0.0f) return -0.5f * pow2(10.0f * q) * s;
    return 0.5f * pow2(-10.0f * q) * s + 1.0f;
}

float AcEase::EaseInBack::ProcessPercent(float p) const {
    return p * p * ((m_fRate + 1.0f) * p - m_fRate);
}

float AcEase::EaseOutBack::ProcessPercent(float p) const {
    // With rate 2, p = 0.5 gives 0.25 * 0.5 + 1 = 1.125, beyond the end value.
    float q = p - 1.0f;
    return q * q * ((m_fRate + 1.0f) * q + m_fRate) + 1.0f;
}

float AcEase::EaseInOutBack::ProcessPercent(float p) const {
    float q = p * 2.0f;
    if (q < 1.0f) return 0.5f * q * q * ((m_fRate + 1.0f) * q - m_fRate);
    // r runs from -1 to 0, so the curve comes to rest at exactly 1.
    float r = q - 2.0f;
    return 0.5f * r * r * ((m_fRate + 1.0f) * r + m_fRate) + 1.0f;
}

}  // namespace fern::host::Game
