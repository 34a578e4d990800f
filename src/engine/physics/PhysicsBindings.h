#pragma once

#include "engine/lua/LuaApi.h"

namespace fern::lua {

// Physics (queries, gravity, the layer matrix), the colliders, Rigidbody, CharacterController and the
// contact records. Needs the core bindings first.
void registerPhysicsBindings(lua_State* L);

}  // namespace fern::lua
