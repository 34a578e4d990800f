#include "engine/core/ComponentRegistry.h"
#include "engine/lua/Class.h"
#include "engine/ui/Text.h"
#include "host/core/FpsDisplay.h"
#include "host/core/FrameCounter.h"

namespace fern::host {

// The debug frame-rate displays are placed in scenes with their intervals (and FpsDisplay's text). Scripts
// find them like any component and may point them elsewhere or read what they show.
void bindFrameRateDisplays(lua_State* L) {
    ComponentRegistry::add<FpsDisplay>("FpsDisplay")
        .field("m_text", &FpsDisplay::m_text)
        .field("updateInterval", &FpsDisplay::updateInterval);
    ComponentRegistry::add<FrameCounter>("FrameCounter")
        .field("updateInterval", &FrameCounter::updateInterval);
    lua::Class<FpsDisplay>(L, "FpsDisplay")
        .base<Component>()
        .field("m_text", &FpsDisplay::m_text)
        .field("updateInterval", &FpsDisplay::updateInterval);
    lua::Class<FrameCounter>(L, "FrameCounter")
        .base<Component>()
        .field("updateInterval", &FrameCounter::updateInterval)
        .property("outText", &FrameCounter::outText);
}

}  // namespace fern::host
