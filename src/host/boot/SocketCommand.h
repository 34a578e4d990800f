#pragma once

#include <cstdint>
#include <utility>
#include <vector>

#include "host/boot/ControllerCommand.h"

namespace fern::host {

// Hands a network packet to the scripts: Network.OnSocket(key, buffer).
class SocketCommand : public ControllerCommand {
public:
    static constexpr const char* kMessageName = "DispatchMessage";
    using Body = std::pair<std::int32_t, std::vector<std::uint8_t>>;

    void Execute(const FacadeMessage& message) override;
};

}  // namespace fern::host
