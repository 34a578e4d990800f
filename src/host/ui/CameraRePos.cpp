/*
 * Derives a camera's height from its depth and its pitch.
 */
#include "host/ui/CameraRePos.h"

#include <cmath>
#include <numbers>

#include "engine/core/Transform.h"

namespace fern::host {

void CameraRePos::FreshPos() {
    Transform* t = transform();
    if (!t) return;
    const float pitch = t->localEulerAngles().x * std::numbers::pi_v<float> / 180.0f;
    // At posZ -50 and a pitch of 45 degrees, y becomes 50.
    t->setLocalPosition({posX, -posZ / std::cos(pitch) * std::sin(pitch), posZ});
}

}  // namespace fern::host
