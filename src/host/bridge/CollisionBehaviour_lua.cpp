#include <memory>
#include <optional>

#include "engine/core/ComponentRegistry.h"
#include "engine/core/SceneObject.h"
#include "engine/lua/Class.h"
#include "host/bridge/CollisionBehaviour.h"

namespace fern::host {

void bindCollisionBehaviour(lua_State* L) {
    lua::Class<ContactPoint>(L, "ContactPoint")
        .constructor([](Vector3 point, Vector3 normal, std::optional<float> separation) {
            return ContactPoint{point, normal, separation.value_or(0.0f)};
        })
        .field("point", &ContactPoint::point)
        .field("normal", &ContactPoint::normal)
        .field("separation", &ContactPoint::separation);

    // Reports are made by the engine's physics; scripts and tests make their own to drive the entry points.
    lua::Class<Collision>(L, "Collision")
        .constructor([](SceneObject* other, std::optional<Vector3> impulse) {
            return std::make_unique<Collision>(other, impulse.value_or(Vector3{}));
        })
        .property("gameObject", [](const Collision& c) { return c.gameObject.get(); })
        .property("impulse", [](const Collision& c) { return c.impulse; })
        .property("contactCount", [](const Collision& c) { return static_cast<int>(c.contacts.size()); })
        .property("contacts", [](const Collision& c) { return c.contacts; })
        .method("GetContact",
                [](const Collision& c, int index) -> std::optional<ContactPoint> {
                    if (index < 0 || static_cast<size_t>(index) >= c.contacts.size()) return std::nullopt;
                    return c.contacts[static_cast<size_t>(index)];
                })
        .method("AddContact",
                [](Collision& c, Vector3 point, Vector3 normal, std::optional<float> separation) {
                    c.contacts.push_back(ContactPoint{point, normal, separation.value_or(0.0f)});
                });

    ComponentRegistry::add<CollisionBehaviour>("CollisionBehaviour");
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
