/*
 * Passes physics contacts on to two independent script handlers, one for contact begin and one for
 * contact stay. Both are registered as fast calls, so no contact is dropped for following closely
 * on another.
 */
#include "host/bridge/CollisionBehaviour.h"

#include <optional>

#include "engine/core/SceneObject.h"

namespace fern::host {

// A live handler is not replaced: RegistHandle refuses the new function until the old one is
// unregistered.
void CollisionBehaviour::RegisterCollisionEnterHandler(lua::LuaFunctionRef luafunc) {
    m_CollisionEnterHandle.RegistHandle(std::move(luafunc), true);
}

void CollisionBehaviour::RegisterCollisionStayHandler(lua::LuaFunctionRef luafunc) {
    m_CollisionStayHandle.RegistHandle(std::move(luafunc), true);
}

void CollisionBehaviour::UnRegisterCollisionEnterHandler() {
    m_CollisionEnterHandle.UnRegistHandle();
}

void CollisionBehaviour::UnRegisterCollisionStayHandler() {
    m_CollisionStayHandle.UnRegistHandle();
}

void CollisionBehaviour::OnCollisionEnter(const Collision& collision) {
    // A report without contact points passes nil for the first contact.
    std::optional<ContactPoint> first;
    if (!collision.contacts.empty()) first = collision.contacts.front();
    m_CollisionEnterHandle.CallHandle(sceneObject(), collision.gameObject.get(), collision.impulse, first);
}

void CollisionBehaviour::OnCollisionStay(const Collision& collision) {
    m_CollisionStayHandle.CallHandle(sceneObject(), &collision);
}

// If a handler is running while its component is destroyed, its release is put off until that call
// returns.
void CollisionBehaviour::onDestroy() {
    m_CollisionEnterHandle.UnRegistHandle();
    m_CollisionStayHandle.UnRegistHandle();
}

}  // namespace fern::host
