#include "engine/lua/EngineBindings.h"

namespace fern::lua {

void registerEngineBindings(lua_State* L) {
    registerMathBindings(L);
    registerCoreBindings(L);
    registerIoBindings(L);
}

}  // namespace fern::lua
