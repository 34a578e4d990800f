/*
 * Gives the turn tweens their value, the local rotation as Euler angles; settle has to run before
 * write, since it stores the transform that write sets.
 */
#include "host/actions/AcRotate.h"

#include "engine/core/SceneObject.h"
#include "engine/core/Transform.h"
#include "engine/math/Quaternion.h"

namespace fern::host::Game {

Vector3 EulerChannel::settle(SceneObject* target) {
    m_tragetTransform = target ? target->transform() : nullptr;
    return m_tragetTransform ? m_tragetTransform->localEulerAngles() : Vector3::zero();
}

void EulerChannel::write(Vector3 angles) {
    if (Transform* transform = m_tragetTransform.get())
        transform->setLocalRotation(Quaternion::euler(angles.x, angles.y, angles.z));
}

Vector3 EulerChannel::toStart(Vector3 start, Vector3 end) {
    // Both comparisons are strict, so an angle of exactly 180 on either side leaves the start as
    // it is.
    auto nearer = [](float from, float to) { return to < 180.0f && from > 180.0f ? from - 360.0f : from; };
    return {nearer(start.x, end.x), nearer(start.y, end.y), nearer(start.z, end.z)};
}

}  // namespace fern::host::Game
