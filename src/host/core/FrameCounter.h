#pragma once

#include <string>

#include "engine/core/Component.h"

namespace fern::host {

// A debug frame-rate label of the immediate-mode GUI at (10, 10), 300 x 50 pixels: every updateInterval
// seconds it shows "<n> FPS" with n = the interval's mean of 1 / frame time plus 5, kept within 0 to 30.
class FrameCounter : public Component {
public:
    FERN_OBJECT(FrameCounter, Component)

    static constexpr float kLabelX = 10.0f;
    static constexpr float kLabelY = 10.0f;
    static constexpr float kLabelWidth = 300.0f;
    static constexpr float kLabelHeight = 50.0f;

    void start() override;
    void onGui() override;

    float updateInterval = 0.5f;
    std::string outText;
    float accum = 0.0f;
    int frames = 0;
    float timeleft = 0.0f;
};

}  // namespace fern::host
