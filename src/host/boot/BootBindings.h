#pragma once

#include "engine/lua/LuaApi.h"

// The script API of the composition root. The script host registers it after every service's
// (registerHostBindings), so nothing below the boot layer needs to know it.
namespace fern::host {

void registerBootBindings(lua_State* L);

void bindLuaManager(lua_State* L);   // LuaManager, WicketInterface
void bindGameManager(lua_State* L);  // GameManager, StaticObjects
void bindUpdateFlow(lua_State* L);   // the components of the scene "Update" and its panels

}  // namespace fern::host
