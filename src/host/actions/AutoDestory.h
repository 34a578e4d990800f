#pragma once

#include "engine/core/Component.h"

namespace fern::host {

// Destroys its scene object once it has lived mTime seconds of game time.
class AutoDestory : public Component {
public:
    FERN_OBJECT(AutoDestory, Component)

    void update() override;

    // Life time in seconds.
    float mTime = 0.0f;
    // Age in seconds.
    float m_delay = 0.0f;
};

}  // namespace fern::host
