/*
 * Maps the configured performance level to a count and deactivates that many targets from the
 * front of the list on awake.
 */
#include "host/core/CxPerformanceReg.h"

#include <algorithm>

#include "host/core/GameConfig.h"

namespace fern::host {

std::size_t CxPerformanceReg::CountToHide(std::int32_t level, std::size_t targetCount,
                                          std::int32_t middleCount) {
    if (level == 2) return targetCount;
    // With five targets, a middleCount of 3 gives 3, 9 gives 5 and -2 gives 0; unclamped, -2 would
    // become a huge size_t.
    if (level == 1) return std::min(targetCount, static_cast<std::size_t>(std::max(middleCount, 0)));
    return 0;
}

void CxPerformanceReg::Apply(std::int32_t level) {
    std::size_t n = CountToHide(level, Targets.size(), MiddleCount);
    for (std::size_t i = 0; i < n; ++i)
        if (SceneObject* target = Targets[i].get()) target->setActive(false);
}

void CxPerformanceReg::awake() {
    Apply(GameConfig::fields().PerformanceLevel);
}

}  // namespace fern::host
