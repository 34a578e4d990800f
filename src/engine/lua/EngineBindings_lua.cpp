#include "engine/lua/EngineBindings.h"

namespace fern::lua {

void registerEngineBindings(lua_State* L) {
    registerMathBindings(L);
}

}  // namespace fern::lua
