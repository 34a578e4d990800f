#pragma once

#include <chrono>

namespace fern {

// The engine's clocks. Scaled time follows timeScale and is capped per frame by maximumDeltaTime; unscaled
// time is the raw frame delta. While the fixed-update phase runs, deltaTime and time answer the fixed step's
// values, so code shared between update and fixedUpdate reads the delta of the step it runs in.
class Time {
public:
    Time();

    float deltaTime() const { return static_cast<float>(inFixedStep_ ? fixedDelta_ : delta_); }
    float unscaledDeltaTime() const { return static_cast<float>(unscaledDelta_); }
    float time() const { return static_cast<float>(exactTime()); }
    float unscaledTime() const { return static_cast<float>(unscaledTime_); }
    float fixedTime() const { return static_cast<float>(fixedTime_); }
    float fixedDeltaTime() const { return static_cast<float>(fixedDelta_); }
    float timeScale() const { return static_cast<float>(timeScale_); }
    float maximumDeltaTime() const { return static_cast<float>(maximumDelta_); }
    // Frames begun so far: 0 before the first frame, 1 during the first.
    int frameCount() const { return frameCount_; }
    bool inFixedTimeStep() const { return inFixedStep_; }
    // Wall-clock seconds since the engine started, independent of frames (for per-frame work budgets).
    double realtimeSinceStartup() const;

    // Double-precision clocks for the engine's own waits (routines, delayed destruction).
    double exactTime() const { return inFixedStep_ ? fixedTime_ : time_; }
    double exactUnscaledTime() const { return unscaledTime_; }

    // Negative or non-finite values are refused (the old value stays).
    void setTimeScale(float scale);
    void setFixedDeltaTime(float seconds);  // at least 0.0001 s
    void setMaximumDeltaTime(float seconds);

    // Driven by the engine's frame loop.
    void beginFrame(double unscaledDelta);
    // Advances the fixed clock by one step when the scaled clock has room for it; false when caught up.
    bool beginFixedStep();
    void endFixedSteps() { inFixedStep_ = false; }

private:
    std::chrono::steady_clock::time_point start_;
    double delta_ = 0.0;
    double unscaledDelta_ = 0.0;
    double time_ = 0.0;
    double unscaledTime_ = 0.0;
    double fixedTime_ = 0.0;
    double fixedDelta_ = 0.02;
    double timeScale_ = 1.0;
    double maximumDelta_ = 1.0 / 3.0;
    int frameCount_ = 0;
    bool inFixedStep_ = false;
};

}  // namespace fern
