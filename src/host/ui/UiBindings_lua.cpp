#include "host/HostBindings.h"

namespace fern::host {

// The UI framework's script API: the element wrappers, the recycling list, the panel manager and the
// sorting and screen-fitting components.
void registerUiBindings(lua_State* L) {
    (void)L;
    bindLoopScroll(L);
    bindUiWrappers(L);
    bindPanels(L);  // after the wrappers: the panel behaviours derive from UGUIBehaviour
}

}  // namespace fern::host
