#pragma once

#include "engine/core/Component.h"
#include "engine/lua/LuaFunctionRef.h"
#include "engine/physics/Collision.h"
#include "engine/physics/PhysicsLuaTypes.h"
#include "host/bridge/LuaHandleNode.h"

namespace fern::host {

// Reports the physics contacts of its scene object to two script handles: contact begin (own object, other
// object, impulse, first contact point) and contact stay (own object, the report), as the physics step
// delivers them. Both handles are released when the component is destroyed.
class CollisionBehaviour : public Component, public PhysicsMessages {
public:
    FERN_OBJECT(CollisionBehaviour, Component)

    void RegisterCollisionEnterHandler(lua::LuaFunctionRef luafunc);
    void RegisterCollisionStayHandler(lua::LuaFunctionRef luafunc);
    void UnRegisterCollisionEnterHandler();
    void UnRegisterCollisionStayHandler();

    // Entry points of the contact reports (also called by scripts and tests with a report of their own).
    void OnCollisionEnter(const Collision& collision);
    void OnCollisionStay(const Collision& collision);

    void onCollisionEnter(const Collision& collision) override { OnCollisionEnter(collision); }
    void onCollisionStay(const Collision& collision) override { OnCollisionStay(collision); }

    void onDestroy() override;

    LuaHandleNode m_CollisionEnterHandle;
    LuaHandleNode m_CollisionStayHandle;
};

}  // namespace fern::host
