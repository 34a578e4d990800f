#include "host/actions/AcMove.h"

#include "engine/core/RectTransform.h"
#include "engine/core/Transform.h"
#include "host/actions/ActionPosition.h"

namespace fern::host::Game {

AcMoveBy::AcMoveBy(float duration, float x, float y, float z)
    : AcTimeAction(duration), m_endX(x), m_endY(y), m_endZ(z) {}

void AcMoveBy::runWidthTarget(SceneObject* target) {
    AcTimeAction::runWidthTarget(target);
    m_b2D = settlePositionMode(target, m_T, m_RT);
    Vector3 start = readPosition(m_b2D, m_T, m_RT);
    m_startX = start.x;
    m_startY = start.y;
    m_startZ = start.z;
}

void AcMoveBy::place(float p) {
    writePosition(m_b2D, m_T, m_RT, {m_startX + p * m_endX, m_startY + p * m_endY, m_startZ + p * m_endZ});
}

void AcMoveBy::updateAction() {
    AcTimeAction::updateAction();
    place(m_percent);
}

void AcMoveBy::onRepeat() {
    m_startX += m_endX;
    m_startY += m_endY;
    m_startZ += m_endZ;
    place(0.0f);
}

AcMoveTo::AcMoveTo(float duration, float x, float y, float z)
    : AcTimeAction(duration), m_endX(x), m_endY(y), m_endZ(z) {}

void AcMoveTo::runWidthTarget(SceneObject* target) {
    AcTimeAction::runWidthTarget(target);
    m_b2D = settlePositionMode(target, m_T, m_RT);
    Vector3 start = readPosition(m_b2D, m_T, m_RT);
    m_startX = start.x;
    m_startY = start.y;
    m_startZ = start.z;
}

void AcMoveTo::updateAction() {
    AcTimeAction::updateAction();
    const float p = m_percent;
    writePosition(m_b2D, m_T, m_RT,
                  {m_startX + p * (m_endX - m_startX), m_startY + p * (m_endY - m_startY),
                   m_startZ + p * (m_endZ - m_startZ)});
}

}  // namespace fern::host::Game
