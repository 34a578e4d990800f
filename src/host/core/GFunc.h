#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "engine/math/Color.h"

namespace fern {
class ComponentType;
}

namespace fern::host {

// Rich-text markup helpers and class look-up by name.
class GFunc {
public:
    static std::string StringColor(const std::string& str, uint8_t r, uint8_t g, uint8_t b, uint8_t a);
    // Each channel times 255, rounded down (and kept within a byte).
    static std::string StringColor(const std::string& str, Color c);
    static std::string StringSize(const std::string& str, int size);
    // The registered component class named `scName`: a host class "Game.X" or "GameCore.X" first, then any
    // class of exactly that name; logs "get Type failed:" and gives null when none is found.
    static const ComponentType* GetType(const std::string& scName);
};

}  // namespace fern::host
