#include "host/actions/AcScale.h"

#include "engine/core/SceneObject.h"
#include "engine/core/Transform.h"

namespace fern::host::Game {

namespace {

void setScale(const Ref<Transform>& t, float x, float y, float z) {
    if (Transform* transform = t.get()) transform->setLocalScale({x, y, z});
}

Vector3 scaleOf(const Ref<Transform>& t) {
    return t ? t->localScale() : Vector3::one();
}

}  // namespace

AcScaleBy::AcScaleBy(float duration, float x, float y, float z)
    : AcTimeAction(duration), m_endX(x), m_endY(y), m_endZ(z) {}

void AcScaleBy::runWidthTarget(SceneObject* target) {
    AcTimeAction::runWidthTarget(target);
    m_tragetTransform = target ? target->transform() : nullptr;
    Vector3 start = scaleOf(m_tragetTransform);
    m_startX = start.x;
    m_startY = start.y;
    m_startZ = start.z;
}

void AcScaleBy::resize(float p) {
    setScale(m_tragetTransform, m_startX + p * m_endX, m_startY + p * m_endY, m_startZ + p * m_endZ);
}

void AcScaleBy::updateAction() {
    AcTimeAction::updateAction();
    resize(m_percent);
}

void AcScaleBy::onRepeat() {
    m_startX += m_endX;
    m_startY += m_endY;
    m_startZ += m_endZ;
    resize(0.0f);
}

AcScaleTo::AcScaleTo(float duration, float x, float y, float z)
    : AcTimeAction(duration), m_endX(x), m_endY(y), m_endZ(z) {}

void AcScaleTo::runWidthTarget(SceneObject* target) {
    AcTimeAction::runWidthTarget(target);
    m_tragetTransform = target ? target->transform() : nullptr;
    Vector3 start = scaleOf(m_tragetTransform);
    m_startX = start.x;
    m_startY = start.y;
    m_startZ = start.z;
}

void AcScaleTo::updateAction() {
    AcTimeAction::updateAction();
    const float p = m_percent;
    setScale(m_tragetTransform, m_startX + p * (m_endX - m_startX), m_startY + p * (m_endY - m_startY),
             m_startZ + p * (m_endZ - m_startZ));
}

}  // namespace fern::host::Game
