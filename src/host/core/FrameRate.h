#pragma once

#include <string>

namespace fern::host {

// The running mean the frame-rate displays keep: a frame adds its rate (time scale / scaled frame time, that
// is 1 / real frame time), counts once and takes its scaled time off the interval. A frame without scaled
// time (the first frame, or the game paused with time scale 0) has no rate and is skipped, so the mean never
// turns infinite or undefined.
void sampleFrame(float& accum, int& frames, float& timeleft, float timeScale, float deltaTime);

// `value` with two decimals ("12.35").
std::string twoDecimals(float value);

}  // namespace fern::host
