#pragma once

#include "engine/core/Component.h"

namespace fern::host {

// Places a camera for its pitch: at depth posZ and side offset posX, raised so that it keeps looking at
// the same point of the ground plane whatever its x rotation.
class CameraRePos : public Component {
public:
    FERN_OBJECT(CameraRePos, Component)

    void start() override { FreshPos(); }

    // Local position = (posX, -posZ * tan(pitch), posZ), pitch being the local x Euler angle.
    void FreshPos();

    float posZ = -50.0f;
    float posX = 0.0f;
};

}  // namespace fern::host
