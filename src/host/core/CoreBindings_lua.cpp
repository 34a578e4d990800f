/*
 * Gathers the core script bindings into one call on a Lua state.
 */
#include "host/HostBindings.h"

namespace fern::host {

void bindFrameRateDisplays(lua_State* L);  // FpsDisplay, FrameCounter

void registerCoreBindings(lua_State* L) {
    bindUtilities(L);
    bindGameConfig(L);
    bindFrameRateDisplays(L);
}

}  // namespace fern::host
