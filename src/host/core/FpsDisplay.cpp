/*
 * Averages the rates of the frames in an interval and, once the interval runs out, writes the mean
 * to a text and starts over.
 */
#include "host/core/FpsDisplay.h"

#include "engine/core/Engine.h"
#include "engine/ui/Text.h"
#include "host/core/FrameRate.h"

namespace fern::host {

void FpsDisplay::start() {
    timeleft = updateInterval;
}

void FpsDisplay::update() {
    const Time& time = Engine::current()->time();
    sampleFrame(accum, frames, timeleft, time.timeScale(), time.deltaTime());
    if (timeleft > 0.0f || frames == 0) return;
    // Without a text the sums below are still cleared.
    if (Text* text = m_text.get()) text->setText("FPS = " + twoDecimals(accum / static_cast<float>(frames)));
    timeleft = updateInterval;
    accum = 0.0f;
    frames = 0;
}

}  // namespace fern::host
