/*
 * Sums up frame rates for the displays and formats their numbers.
 */
#include "host/core/FrameRate.h"

#include <cstdio>

namespace fern::host {

void sampleFrame(float& accum, int& frames, float& timeleft, float timeScale, float deltaTime) {
    // The negated test also skips a NaN, which would spoil the sum.
    if (!(deltaTime > 0.0f)) return;
    timeleft -= deltaTime;
    accum += timeScale / deltaTime;
    ++frames;
}

std::string twoDecimals(float value) {
    char text[64];
    std::snprintf(text, sizeof text, "%.2f", static_cast<double>(value));
    return text;
}

}  // namespace fern::host
