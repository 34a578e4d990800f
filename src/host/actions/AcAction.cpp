/*
 * Holds the shared part of an action: its target, its pass counter and the squash-and-stretch
 * factory. setRepeat restarts the count that addLoops later raises.
 */
#include "host/actions/AcAction.h"

#include <cstdint>
#include <limits>

#include "engine/core/SceneObject.h"
#include "host/actions/AcQueue.h"
#include "host/actions/AcScale.h"

namespace fern::host::Game {

AcAction* AcAction::setRepeat(int32_t times) {
    m_MaxLoops = times;
    m_loops = 0;
    return this;
}

void AcAction::runWidthTarget(SceneObject* target) {
    m_target = target;
}

// The sum is made in 64 bits so that it does not wrap before the test: 2147483647 passes plus 1
// gives 2147483648, which is held at 2147483647.
void AcAction::addLoops(int64_t n) {
    constexpr int64_t most = std::numeric_limits<int32_t>::max();
    int64_t loops = static_cast<int64_t>(m_loops) + n;
    m_loops = static_cast<int32_t>(loops > most ? most : loops);
}

std::shared_ptr<AcQueue> AcAction::createBSAction(Vector3 normal, int32_t tag, float offset, float time) {
    // With normal (1, 1) and offset 0.1 the wide shape is (1.1, 0.9) and the narrow one (0.9,
    // 1.1).
    const float wideX = normal.x + offset, flatY = normal.y - offset;
    const float narrowX = normal.x - offset, tallY = normal.y + offset;
    auto queue = std::make_shared<AcQueue>();
    if (tag == 1) {
        queue->addAction(std::make_shared<AcScaleTo>(time, wideX, flatY, 1.0f));
        queue->addAction(std::make_shared<AcScaleTo>(time, narrowX, tallY, 1.0f));
    } else {
        queue->addAction(std::make_shared<AcScaleTo>(time, narrowX, tallY, 1.0f));
        queue->addAction(std::make_shared<AcScaleTo>(time, wideX, flatY, 1.0f));
    }
    return queue;
}

}  // namespace fern::host::Game
