#include "host/HostBindings.h"
#include "host/actions/AnimationHelperBindings.h"

namespace fern::host {

// The script API of actions and animation: the action classes with their easing, and the animation helpers.
void registerActionBindings(lua_State* L) {
    (void)L;
    bindActions(L);
    bindAnimationHelpers(L);
}

}  // namespace fern::host
