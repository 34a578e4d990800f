#include "host/HostBindings.h"

namespace fern::host {

void registerCoreBindings(lua_State* L) {
    bindUtilities(L);
    bindGameConfig(L);
    bindLuaManager(L);
}

}  // namespace fern::host
