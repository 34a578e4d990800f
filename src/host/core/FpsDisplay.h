#pragma once

#include "engine/core/Component.h"
#include "engine/core/Ref.h"

namespace fern {
class Text;
}

namespace fern::host {

// A debug frame-rate readout in a scene text: every updateInterval seconds the text shows "FPS = " and the
// mean of 1 / frame time (in real time: the time scale is divided back out) over the frames of the interval.
class FpsDisplay : public Component {
public:
    FERN_OBJECT(FpsDisplay, Component)

    void start() override;
    void update() override;

    Ref<Text> m_text;
    float updateInterval = 0.066f;
    float accum = 0.0f;
    int frames = 0;
    float timeleft = 0.0f;
};

}  // namespace fern::host
