#pragma once

#include "engine/lua/LuaApi.h"
#include "engine/lua/ValueTypes.h"
#include "engine/ui/PointerEventData.h"

namespace fern::lua {

// PointerEventData crosses into Lua by copy, as the value it is: a script reads the event a host component
// hands it, and setting `used` changes only the script's copy (a host that wants the script's verdict takes it
// from the function's result).
FERN_LUA_VALUE_TYPE(::fern::PointerEventData, "PointerEventData");

// PointerEventData, the PointerButton enum and EventSystem (current, dragThreshold, IsPointerOverUI). Needs
// the engine bindings first.
void registerInputBindings(lua_State* L);
void bindPointerEventData(lua_State* L);
void bindEventSystem(lua_State* L);

}  // namespace fern::lua
