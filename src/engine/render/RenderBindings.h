#pragma once

#include "engine/lua/LuaApi.h"
#include "engine/lua/ValueTypes.h"
#include "engine/math/Ray.h"

namespace fern::lua {

// Nothing else binds rays yet; cameras hand them out.
FERN_LUA_VALUE_TYPE(::fern::Ray, "Ray");

// Camera, Light, renderers, Shader, Material, textures, Graphics, SystemInfo, QualitySettings and the render
// enums. Needs the engine bindings first (registerEngineBindings).
void registerRenderBindings(lua_State* L);
void bindRenderEnums(lua_State* L);
void bindCamera(lua_State* L);
void bindRenderObjects(lua_State* L);

}  // namespace fern::lua
