#pragma once

#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "engine/core/Ref.h"
#include "engine/lua/LuaFunctionRef.h"
#include "engine/lua/ValueTypes.h"
#include "engine/math/Vector3.h"
#include "host/bridge/LuaHandleNode.h"

namespace fern {
class SceneObject;
}

namespace fern::host {

// One contact of a collision report: where, the surface normal there, and how far apart the surfaces are
// (negative when they overlap).
struct ContactPoint {
    Vector3 point;
    Vector3 normal;
    float separation = 0.0f;
};

// A physics contact report as CollisionBehaviour receives it: the other object, the impulse that resolved
// the contact, and the contact points (first one first).
class Collision : public Object {
public:
    FERN_OBJECT(Collision, Object)

    Collision() : Object("Collision") {}
    Collision(SceneObject* other, Vector3 impulse)
        : Object("Collision"), gameObject(other), impulse(impulse) {}

    Ref<SceneObject> gameObject;
    Vector3 impulse;
    std::vector<ContactPoint> contacts;
};

// Reports the physics contacts of its scene object to two script handles: contact begin (own object, other
// object, impulse, first contact point) and contact stay (own object, the report). Both handles are released
// when the component is destroyed.
class CollisionBehaviour : public Component {
public:
    FERN_OBJECT(CollisionBehaviour, Component)

    void RegisterCollisionEnterHandler(lua::LuaFunctionRef luafunc);
    void RegisterCollisionStayHandler(lua::LuaFunctionRef luafunc);
    void UnRegisterCollisionEnterHandler();
    void UnRegisterCollisionStayHandler();

    // Entry points of the physics contact reports (also called by scripts and tests with a report).
    void OnCollisionEnter(const Collision& collision);
    void OnCollisionStay(const Collision& collision);

    void onDestroy() override;

    LuaHandleNode m_CollisionEnterHandle;
    LuaHandleNode m_CollisionStayHandle;
};

}  // namespace fern::host

namespace fern::lua {
FERN_LUA_VALUE_TYPE(::fern::host::ContactPoint, "ContactPoint");
}  // namespace fern::lua
