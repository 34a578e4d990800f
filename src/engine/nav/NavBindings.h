#pragma once

#include "engine/lua/LuaApi.h"

namespace fern::lua {

// Pathfinder, GridGraph, Seeker, RVOSimulator and RVOController. Needs the core bindings first.
void registerNavBindings(lua_State* L);

}  // namespace fern::lua
