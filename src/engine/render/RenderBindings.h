#pragma once

#include "engine/lua/LuaApi.h"

namespace fern::lua {

// Camera, Light, renderers, Shader, Material, textures, Graphics, SystemInfo, QualitySettings and the render
// enums. Needs the engine bindings first (registerEngineBindings).
void registerRenderBindings(lua_State* L);
void bindRenderEnums(lua_State* L);
void bindCamera(lua_State* L);
void bindRenderObjects(lua_State* L);
void bindLineRenderer(lua_State* L);  // LineRenderer, LineTopology
void bindScreenLine(lua_State* L);    // ScreenLine, ScreenLineSpace
void bindAnimatedRenderers(lua_State* L);  // ParticleSystem, TrailRenderer, SkinnedMeshRenderer, skeletons

}  // namespace fern::lua
