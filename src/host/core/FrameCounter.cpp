/*
 * Collects frame rates in the GUI pass and draws their adjusted mean as a label.
 */
#include "host/core/FrameCounter.h"

#include <algorithm>

#include "engine/core/Engine.h"
#include "engine/ui/ImmediateGui.h"
#include "host/core/FrameRate.h"

namespace fern::host {

void FrameCounter::start() {
    timeleft = updateInterval;
}

void FrameCounter::onGui() {
    const Time& time = Engine::current()->time();
    sampleFrame(accum, frames, timeleft, time.timeScale(), time.deltaTime());
    if (timeleft <= 0.0f && frames > 0) {
        // A mean of 20 shows as 25.00, and means of 25 or more show as 30.00.
        float fps = std::clamp(accum / static_cast<float>(frames) + 5.0f, 0.0f, 30.0f);
        outText = twoDecimals(fps) + " FPS";
        timeleft = updateInterval;
        accum = 0.0f;
        frames = 0;
    }
    // Drawn on every call, with the last text between refreshes.
    ImmediateGui::label(Rect(kLabelX, kLabelY, kLabelWidth, kLabelHeight), outText);
}

}  // namespace fern::host
