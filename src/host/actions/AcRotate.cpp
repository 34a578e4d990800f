#include "host/actions/AcRotate.h"

#include "engine/core/SceneObject.h"
#include "engine/core/Transform.h"
#include "engine/math/Quaternion.h"

namespace fern::host::Game {

namespace {

void setEuler(const Ref<Transform>& t, float x, float y, float z) {
    if (Transform* transform = t.get()) transform->setLocalRotation(Quaternion::euler(x, y, z));
}

Vector3 eulerOf(const Ref<Transform>& t) {
    return t ? t->localEulerAngles() : Vector3::zero();
}

}  // namespace

AcRotateBy::AcRotateBy(float duration, float x, float y, float z)
    : AcTimeAction(duration), m_endX(x), m_endY(y), m_endZ(z) {}

void AcRotateBy::runWidthTarget(SceneObject* target) {
    AcTimeAction::runWidthTarget(target);
    m_tragetTransform = target ? target->transform() : nullptr;
    Vector3 start = eulerOf(m_tragetTransform);
    m_startX = start.x;
    m_startY = start.y;
    m_startZ = start.z;
}

void AcRotateBy::turn(float p) {
    setEuler(m_tragetTransform, m_startX + p * m_endX, m_startY + p * m_endY, m_startZ + p * m_endZ);
}

void AcRotateBy::updateAction() {
    AcTimeAction::updateAction();
    turn(m_percent);
}

void AcRotateBy::onRepeat() {
    m_startX += m_endX;
    m_startY += m_endY;
    m_startZ += m_endZ;
    turn(0.0f);
}

AcRotateTo::AcRotateTo(float duration, float x, float y, float z)
    : AcTimeAction(duration), m_endX(x), m_endY(y), m_endZ(z) {}

void AcRotateTo::runWidthTarget(SceneObject* target) {
    AcTimeAction::runWidthTarget(target);
    m_tragetTransform = target ? target->transform() : nullptr;
    Vector3 start = eulerOf(m_tragetTransform);
    auto nearer = [](float from, float to) { return to < 180.0f && from > 180.0f ? from - 360.0f : from; };
    m_startX = nearer(start.x, m_endX);
    m_startY = nearer(start.y, m_endY);
    m_startZ = nearer(start.z, m_endZ);
}

void AcRotateTo::updateAction() {
    AcTimeAction::updateAction();
    const float p = m_percent;
    setEuler(m_tragetTransform, m_startX + p * (m_endX - m_startX), m_startY + p * (m_endY - m_startY),
             m_startZ + p * (m_endZ - m_startZ));
}

}  // namespace fern::host::Game
