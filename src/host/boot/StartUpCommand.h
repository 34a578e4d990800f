#pragma once

#include "host/boot/ControllerCommand.h"

namespace fern::host {

// What the facade's start-up command does once its environment check passes: the view on
// "GlobalGenerator", the socket command, and the facade's managers in their fixed order.
class StartUpCommand : public ControllerCommand {
public:
    static constexpr const char* kViewObject = "GlobalGenerator";
    static constexpr const char* kManagerNames[] = {"LuaManager",    "PanelManager",      "SoundManager",
                                                    "TimeManager",   "NetworkManager",    "ResourceManager",
                                                    "ThreadManager", "ObjectPoolManager", "GameManager"};

    void Execute(const FacadeMessage& message) override;
};

}  // namespace fern::host
