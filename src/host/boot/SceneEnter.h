#pragma once

#include <cstdint>
#include <string>

#include "engine/core/Component.h"

namespace fern::host {

// Placed in scenes by their authors: on its first frame it tells the game manager that its scene has
// entered, or, when no script asked for the scene, boots the application in the scene's debug mode.
class SceneEnter : public Component {
public:
    FERN_OBJECT(SceneEnter, Component)

    std::string sceneName;
    std::int32_t m_type = 0;  // 0 none, 1 army debug, 2 raid debug
    std::string debugMap;

    void start() override;
};

}  // namespace fern::host
