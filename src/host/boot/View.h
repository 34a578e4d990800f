#pragma once

#include "engine/core/Component.h"
#include "host/boot/ControllerCommand.h"

namespace fern::host {

// Base of the facade's views: components that hear the facade's messages. The base ignores them.
class View : public Component {
public:
    FERN_OBJECT(View, Component)

    virtual void OnMessage(const FacadeMessage& /*message*/) {}
};

}  // namespace fern::host
