/*
 * Fills one state with the whole script API; the order matters because Class::base throws when the
 * base class has not been bound yet.
 */
#include "engine/lua/EngineBindings.h"

#include "engine/input/InputBindings.h"
#include "engine/nav/NavBindings.h"
#include "engine/physics/PhysicsBindings.h"
#include "engine/render/RenderBindings.h"
#include "engine/ui/UiBindings.h"

namespace fern::lua {

void registerEngineBindings(lua_State* L) {
    registerMathBindings(L);
    registerCoreBindings(L);
    registerIoBindings(L);
    registerRenderBindings(L);
    registerUiBindings(L);
    registerInputBindings(L);
    registerPhysicsBindings(L);
    registerNavBindings(L);
}

}  // namespace fern::lua
