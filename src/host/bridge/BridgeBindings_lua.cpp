/*
 * Runs the bridge's three binding functions on one Lua state.
 */
#include "host/HostBindings.h"

namespace fern::host {

void registerBridgeBindings(lua_State* L) {
    bindCallbackRegistry(L);
    bindAmf3(L);
    bindCatchException(L);
}

}  // namespace fern::host
