#pragma once

#include "engine/lua/LuaApi.h"

namespace fern::host {

// The script API of the animation helpers: CxSpine, AniEventListener, MatrialDoTween, ParticleGroup and
// AutoDestory with their members (the other helpers by type only), and every helper as a component type.
void bindAnimationHelpers(lua_State* L);

}  // namespace fern::host
