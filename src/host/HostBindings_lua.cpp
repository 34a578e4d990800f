/*
 * Fills one Lua state with the host's script bindings, running the registration of one group after
 * another on the same state L.
 */
#include "host/HostBindings.h"

namespace fern::host {

void registerHostBindings(lua_State* L) {
    registerBridgeBindings(L);
    registerUpdateBindings(L);
    registerCoreBindings(L);
    registerLanguageBindings(L);
    registerUiBindings(L);
    registerActionBindings(L);
    registerPlatformBindings(L);
    registerRenderBindings(L);
    registerMapBindings(L);
    registerGeometryBindings(L);
    registerInputBindings(L);
    registerMovementBindings(L);
}

}  // namespace fern::host
