/*
 * Registers the boot layer's script API by running its binders in turn.
 */
#include "host/boot/BootBindings.h"

namespace fern::host {

void registerBootBindings(lua_State* L) {
    bindLuaManager(L);
    bindGameManager(L);
    bindUpdateFlow(L);
}

}  // namespace fern::host
