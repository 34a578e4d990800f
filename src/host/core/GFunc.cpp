/*
 * Wraps text in rich-text colour and size tags and finds component types by name. Empty text comes
 * back empty, without tags.
 */
#include "host/core/GFunc.h"

#include <cmath>
#include <cstdio>

#include "engine/core/ComponentRegistry.h"
#include "engine/core/Log.h"

namespace fern::host {

namespace {

// The negated test turns NaN, zero and negative values into 0, and large values are caught before
// the cast, which could not hold them. For example, 0.5 gives 127.5, rounded down to 127.
uint8_t channelByte(float v) {
    const float scaled = std::floor(v * 255.0f);
    if (!(scaled > 0.0f)) return 0;
    return scaled >= 255.0f ? 255 : static_cast<uint8_t>(scaled);
}

}  // namespace

std::string GFunc::StringColor(const std::string& str, uint8_t r, uint8_t g, uint8_t b, uint8_t a) {
    if (str.empty()) return {};
    // The finished tag has 17 characters and a terminator, so it fits.
    char prefix[32];
    std::snprintf(prefix, sizeof prefix, "<color=#%02X%02X%02X%02X>", r, g, b, a);
    return prefix + str + "</color>";
}

std::string GFunc::StringColor(const std::string& str, Color c) {
    return StringColor(str, channelByte(c.r), channelByte(c.g), channelByte(c.b), channelByte(c.a));
}

std::string GFunc::StringSize(const std::string& str, int size) {
    if (str.empty()) return {};
    return "<size=" + std::to_string(size) + ">" + str + "</size>";
}

const ComponentType* GFunc::GetType(const std::string& scName) {
    const ComponentRegistry& registry = ComponentRegistry::instance();
    if (!scName.empty()) {
        // The host's own classes live in these namespaces; they win over an engine class of the same name.
        for (const char* space : {"Game.", "GameCore."})
            if (const ComponentType* type = registry.findType(space + scName)) return type;
        // A full name such as "Game.X" is found here.
        if (const ComponentType* type = registry.findType(scName)) return type;
    }
    Log::error("get Type failed:" + scName);
    return nullptr;
}

}  // namespace fern::host
