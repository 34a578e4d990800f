/*
 * Runs the bind functions of seven math types on one Lua state.
 */
#include "engine/lua/EngineBindings.h"

namespace fern::lua {

void registerMathBindings(lua_State* L) {
    bindVector2(L);
    bindVector3(L);
    bindVector4(L);
    bindQuaternion(L);
    bindColor(L);
    bindRect(L);
    bindMatrix4x4(L);
}

}  // namespace fern::lua
