/*
 * Registers the wrapper components by name first, then describes the wrapper classes to Lua
 * through three binding functions.
 */
#include "host/HostBindings.h"
#include "host/ui/UiWrapperComponents.h"

namespace fern::host {

void bindUGUIBehaviour(lua_State* L);
void bindUIBaseItem(lua_State* L);
void bindUiWrapperWidgets(lua_State* L);

void bindUiWrappers(lua_State* L) {
    registerUiWrapperComponents();
    bindUGUIBehaviour(L);
    bindUIBaseItem(L);
    bindUiWrapperWidgets(L);
}

}  // namespace fern::host
