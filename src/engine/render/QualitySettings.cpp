/*
 * Holds a table of quality presets and a working copy of the chosen one, which the single setters
 * change without touching the table.
 */
#include "engine/render/QualitySettings.h"

#include <algorithm>

#include "engine/core/Log.h"

namespace fern {

// Starts at index 3, "High". values_ copies from levels_, so levels_ must stay declared before it
// in the class.
QualitySettings::QualitySettings()
    : levels_{
          {"Very Low", 0, 0, 0.3f, 0, 1, 15.0f, 0},
          {"Low", 0, 0, 0.4f, 0, 0, 20.0f, 0},
          {"Medium", 0, 1, 0.7f, 0, 0, 40.0f, 1},
          {"High", 2, 1, 1.0f, 0, 0, 70.0f, 2},
          {"Very High", 4, 1, 1.5f, 0, 0, 100.0f, 3},
          {"Ultra", 8, 1, 2.0f, 0, 0, 150.0f, 4},
      },
      current_(3), values_(levels_[3]) {}

std::vector<std::string> QualitySettings::names() const {
    std::vector<std::string> out;
    for (const Level& l : levels_)
        out.push_back(l.name);
    return out;
}

void QualitySettings::setQualityLevel(int level) {
    int clamped = std::clamp(level, 0, levelCount() - 1);
    if (clamped != level) Log::warning("QualitySettings: level " + std::to_string(level) + " does not exist");
    current_ = clamped;
    // Overwrites the whole working copy, so values set one by one before are lost, even when the
    // level stays the same.
    values_ = levels_[current_];
}

void QualitySettings::setAntiAliasing(int samples) {
    values_.antiAliasing = samples >= 8 ? 8 : samples >= 4 ? 4 : samples >= 2 ? 2 : 0;
}

void QualitySettings::setVSyncCount(int count) {
    values_.vSyncCount = std::clamp(count, 0, 4);
}

}  // namespace fern
