/*
 * Passes the Lua state on to the path-following binder.
 */
#include "host/HostBindings.h"

namespace fern::host {

void registerMovementBindings(lua_State* L) {
    bindPathFollowing(L);
}

}  // namespace fern::host
