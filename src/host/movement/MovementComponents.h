#pragma once

namespace fern::host {

// Declares CxAIPath and CxAstarPF with their scene fields.
void registerMovementComponents();

}  // namespace fern::host
