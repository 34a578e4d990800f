#include "host/HostBindings.h"

namespace fern::host {

void bindFrameRateDisplays(lua_State* L);  // FpsDisplay, FrameCounter

void registerCoreBindings(lua_State* L) {
    bindUtilities(L);
    bindGameConfig(L);
    bindLuaManager(L);
    bindFrameRateDisplays(L);
    bindGameManager(L);
}

}  // namespace fern::host
