/*
 * Gives the scale tweens their value: settle stores the transform and answers its local scale, or
 * one without a transform, and write then sets it.
 */
#include "host/actions/AcScale.h"

#include "engine/core/SceneObject.h"
#include "engine/core/Transform.h"

namespace fern::host::Game {

Vector3 ScaleChannel::settle(SceneObject* target) {
    m_tragetTransform = target ? target->transform() : nullptr;
    return m_tragetTransform ? m_tragetTransform->localScale() : Vector3::one();
}

void ScaleChannel::write(Vector3 scale) {
    if (Transform* transform = m_tragetTransform.get()) transform->setLocalScale(scale);
}

}  // namespace fern::host::Game
