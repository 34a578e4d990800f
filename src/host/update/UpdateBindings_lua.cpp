/*
 * Installs the update-related script bindings in one Lua state, through three binders.
 */
#include "host/HostBindings.h"

namespace fern::host {

void registerUpdateBindings(lua_State* L) {
    bindFileUtilities(L);
    bindDataConfigManager(L);
    bindResourceManager(L);
}

}  // namespace fern::host
