/*
 * Binds the easing and the action classes to a Lua state, easing first.
 */
#include "host/HostBindings.h"

namespace fern::host {

void bindActionClasses(lua_State* L);
void bindAcEase(lua_State* L);

void bindActions(lua_State* L) {
    bindAcEase(L);
    bindActionClasses(L);
}

}  // namespace fern::host
