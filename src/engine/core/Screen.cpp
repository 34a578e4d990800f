/*
 * Fills the screen's size and density from the settings and guards later size changes.
 */
#include "engine/core/Screen.h"

#include "engine/core/Settings.h"

namespace fern {

Screen::Screen(const Settings& settings) {
    // The member defaults are already in place here, so they serve as fallbacks.
    setResolution(settings.getInt("screen_width", width_), settings.getInt("screen_height", height_));
    setDpi(static_cast<float>(settings.getDouble("screen_dpi", dpi_)));
}

void Screen::setResolution(int width, int height) {
    // One bad side refuses both: 800 by 0 changes nothing.
    if (width < 1 || height < 1) return;
    width_ = width;
    height_ = height;
}

}  // namespace fern
