#pragma once

#include <string>

#include "engine/core/Component.h"

namespace fern::host {

// Base of the facade's managers, registered by name on the facade's own scene object. Its hooks do nothing.
class Manager : public Component {
public:
    FERN_OBJECT(Manager, Component)

    std::string managerName;
};

}  // namespace fern::host
