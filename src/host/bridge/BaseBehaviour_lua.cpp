/*
 * Registers the component by name and exposes it to Lua; the lifecycle entries are not bound, so
 * scripts hear those through the handle they register, while OnEvent can also be called from a
 * script.
 */
#include "engine/core/ComponentRegistry.h"
#include "engine/core/RectTransform.h"
#include "engine/core/Transform.h"
#include "engine/lua/Class.h"
#include "host/bridge/BaseBehaviour.h"

namespace fern::host {

void bindBaseBehaviour(lua_State* L) {
    ComponentRegistry::add<BaseBehaviour>("BaseBehaviour");
    lua::Class<BaseBehaviour>(L, "BaseBehaviour")
        .base<Component>()
        .property("RT", [](BaseBehaviour& b) { return b.RT(); })
        .property("T", [](BaseBehaviour& b) { return b.T(); })
        .method("RegistHandle", &BaseBehaviour::RegistHandle)
        .method("UnRegistHandle", &BaseBehaviour::UnRegistHandle)
        .method("OnEvent", &BaseBehaviour::OnEvent);
}

}  // namespace fern::host
