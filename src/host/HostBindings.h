#pragma once

#include "engine/lua/LuaApi.h"

// Registration of the host's script API: every host class under the game's names. Each subsystem defines its
// own register function in its *_lua.cpp files.
namespace fern::host {

void registerHostBindings(lua_State* L);

void registerBridgeBindings(lua_State* L);
void registerCoreBindings(lua_State* L);
void registerUpdateBindings(lua_State* L);

}  // namespace fern::host
