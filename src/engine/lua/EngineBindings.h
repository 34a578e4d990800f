#pragma once

#include <string_view>

#include "engine/lua/LuaApi.h"

namespace fern {
class Engine;
struct TypeInfo;
}  // namespace fern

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

// Scene objects, components, transforms, resources and the static services (Time, Screen, Application,
// Debug, LayerMask, Resources, SceneManager). Needs the math bindings first.
void registerCoreBindings(lua_State* L);
void bindComponent(lua_State* L);
void bindTransform(lua_State* L);
void bindRectTransform(lua_State* L);
void bindSceneObject(lua_State* L);
void bindResourceTypes(lua_State* L);
void bindTime(lua_State* L);
void bindScreen(lua_State* L);
void bindApplication(lua_State* L);
void bindDebug(lua_State* L);
void bindLayerMask(lua_State* L);
void bindResources(lua_State* L);
void bindSceneManager(lua_State* L);

// Prefs.
void registerIoBindings(lua_State* L);
void bindPrefs(lua_State* L);

// The running engine, for a static service a script calls; `member` names the call in the error raised
// (a Lua error at the caller) when no engine runs.
Engine& runningEngine(const char* member);
// The run-time type of the registered component type called `typeName`, or null.
const TypeInfo* componentTypeNamed(std::string_view typeName);

}  // namespace fern::lua
