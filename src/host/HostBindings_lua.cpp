#include "host/HostBindings.h"

namespace fern::host {

void registerHostBindings(lua_State* L) {
    registerBridgeBindings(L);
    registerUpdateBindings(L);
    registerCoreBindings(L);
    bindLanguageData(L);
    registerUiBindings(L);
}

}  // namespace fern::host
