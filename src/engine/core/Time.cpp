#include "engine/core/Time.h"

#include <algorithm>
#include <cmath>

namespace fern {

namespace {
// Fixed steps that land on the frame time within float noise still run in that frame (0.1 s of frames is
// exactly five 0.02 s steps, whatever the rounding of the sums).
constexpr double kStepSlack = 1e-7;
}  // namespace

Time::Time() : start_(std::chrono::steady_clock::now()) {}

double Time::realtimeSinceStartup() const {
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start_).count();
}

void Time::setTimeScale(float scale) {
    if (std::isfinite(scale) && scale >= 0.0f) timeScale_ = scale;
}

void Time::setFixedDeltaTime(float seconds) {
    if (std::isfinite(seconds) && seconds > 0.0f)
        fixedDelta_ = std::max(static_cast<double>(seconds), 0.0001);
}

void Time::setMaximumDeltaTime(float seconds) {
    if (std::isfinite(seconds) && seconds > 0.0f) maximumDelta_ = seconds;
}

void Time::beginFrame(double unscaledDelta) {
    if (!std::isfinite(unscaledDelta) || unscaledDelta < 0.0) unscaledDelta = 0.0;
    ++frameCount_;
    unscaledDelta_ = unscaledDelta;
    unscaledTime_ += unscaledDelta;
    delta_ = std::min(unscaledDelta, maximumDelta_) * timeScale_;
    time_ += delta_;
    inFixedStep_ = false;
}

bool Time::beginFixedStep() {
    if (fixedTime_ + fixedDelta_ > time_ + kStepSlack) {
        inFixedStep_ = false;
        return false;
    }
    fixedTime_ += fixedDelta_;
    inFixedStep_ = true;
    return true;
}

}  // namespace fern
