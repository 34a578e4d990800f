#pragma once

#include "engine/core/Component.h"

namespace fern::host {

// The entry scene's component: its creation prepares the process (frame rate, screen, error reporter) and
// its first frame logs the device facts and starts the game manager's boot.
class GameMain : public Component {
public:
    FERN_OBJECT(GameMain, Component)

    void awake() override;
    void start() override;
};

}  // namespace fern::host
