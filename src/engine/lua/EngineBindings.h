#pragma once

#include "engine/lua/LuaApi.h"

// Registration of the engine's script API. Defined in the modules' *_lua.cpp files (fern_engine_bindings).
namespace fern::lua {

// Every engine binding: the value types and the engine classes, under the names scripts use.
void registerEngineBindings(lua_State* L);

// Vector2, Vector3, Vector4, Quaternion, Color, Rect and Matrix4x4.
void registerMathBindings(lua_State* L);
void bindVector2(lua_State* L);
void bindVector3(lua_State* L);
void bindVector4(lua_State* L);
void bindQuaternion(lua_State* L);
void bindColor(lua_State* L);
void bindRect(lua_State* L);
void bindMatrix4x4(lua_State* L);

}  // namespace fern::lua
