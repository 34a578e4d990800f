/*
 * Registers the collision component by name and exposes its handler registration and contact entry
 * points to Lua.
 */
#include "engine/core/ComponentRegistry.h"
#include "engine/core/SceneObject.h"
#include "engine/lua/Class.h"
#include "host/bridge/CollisionBehaviour.h"

namespace fern::host {

void bindCollisionBehaviour(lua_State* L) {
    ComponentRegistry::add<CollisionBehaviour>("CollisionBehaviour");
    // The two handle fields are public in C++ but not bound here, so scripts can change the
    // handlers only through the register and unregister methods.
    lua::Class<CollisionBehaviour>(L, "CollisionBehaviour")
        .base<Component>()
        .method("RegisterCollisionEnterHandler", &CollisionBehaviour::RegisterCollisionEnterHandler)
        .method("RegisterCollisionStayHandler", &CollisionBehaviour::RegisterCollisionStayHandler)
        .method("UnRegisterCollisionEnterHandler", &CollisionBehaviour::UnRegisterCollisionEnterHandler)
        .method("UnRegisterCollisionStayHandler", &CollisionBehaviour::UnRegisterCollisionStayHandler)
        .method("OnCollisionEnter", &CollisionBehaviour::OnCollisionEnter)
        .method("OnCollisionStay", &CollisionBehaviour::OnCollisionStay);
}

}  // namespace fern::host
