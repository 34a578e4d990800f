#pragma once

#include "engine/core/Component.h"

namespace fern::host {

// Carries no behaviour: it exists so that scenes which place it still load.
class PlatformManager : public Component {
public:
    FERN_OBJECT(PlatformManager, Component)
};

}  // namespace fern::host
