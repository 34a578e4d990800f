/*
 * Registers the ad, payment and device bridges with one Lua state.
 */
#include "host/HostBindings.h"

namespace fern::host {

void registerPlatformBindings(lua_State* L) {
    bindAdBridges(L);
    bindPaymentBridges(L);
    bindDeviceBridges(L);
}

}  // namespace fern::host
