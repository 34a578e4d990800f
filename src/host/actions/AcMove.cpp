/*
 * Reads and writes the position that the move tweens change. settle comes before write, as write
 * relies on the mode chosen there.
 */
#include "host/actions/AcMove.h"

#include "engine/core/RectTransform.h"
#include "engine/core/Transform.h"
#include "host/actions/ActionPosition.h"

namespace fern::host::Game {

Vector3 PositionChannel::settle(SceneObject* target) {
    m_b2D = settlePositionMode(target, m_T, m_RT);
    return readPosition(m_b2D, m_T, m_RT);
}

void PositionChannel::write(Vector3 position) {
    writePosition(m_b2D, m_T, m_RT, position);
}

}  // namespace fern::host::Game
