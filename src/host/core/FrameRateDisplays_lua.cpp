#include "engine/core/ComponentRegistry.h"
#include "engine/lua/Class.h"
#include "engine/ui/Text.h"
#include "host/core/FpsDisplay.h"
#include "host/core/FrameCounter.h"

namespace fern::host {

// The debug frame-rate displays: placed in scenes with their intervals (and FpsDisplay's text); scripts
// only find them.
void bindFrameRateDisplays(lua_State* L) {
    ComponentRegistry::add<FpsDisplay>("FpsDisplay")
        .field("m_text", &FpsDisplay::m_text)
        .field("updateInterval", &FpsDisplay::updateInterval);
    ComponentRegistry::add<FrameCounter>("FrameCounter")
        .field("updateInterval", &FrameCounter::updateInterval);
    lua::Class<FpsDisplay>(L, "FpsDisplay").base<Component>();
    lua::Class<FrameCounter>(L, "FrameCounter").base<Component>().property("outText", &FrameCounter::outText);
}

}  // namespace fern::host
