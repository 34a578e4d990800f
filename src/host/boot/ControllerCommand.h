#pragma once

#include <any>
#include <string>

namespace fern::host {

// A message of the application facade: a name and an optional body of any type.
struct FacadeMessage {
    std::string name;
    std::any body;
};

// Base of the facade's commands: one is made for each message sent under its name.
class ControllerCommand {
public:
    virtual ~ControllerCommand() = default;
    virtual void Execute(const FacadeMessage& /*message*/) {}
};

}  // namespace fern::host
