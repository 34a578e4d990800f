/*
 * Keeps a body's settings and tells the current physics world, if there is one, when they change.
 * Setters store the value before calling changed(), so the world finds the new state on the
 * component. Velocity goes straight to the world while the component is active and enabled, and
 * the stored copy answers otherwise.
 */
#include "engine/physics/Rigidbody.h"

#include <algorithm>

#include "engine/core/SceneObject.h"
#include "engine/core/Transform.h"
#include "engine/physics/PhysicsWorld.h"

namespace fern {

void Rigidbody::setMass(float mass) {
    // Zero and negative masses become 0.0001, so the mass stays above zero.
    mass_ = std::max(0.0001f, mass);
    changed();
}

void Rigidbody::setIsKinematic(bool kinematic) {
    isKinematic_ = kinematic;
    changed();
}

void Rigidbody::setUseGravity(bool use) {
    useGravity_ = use;
    changed();
}

void Rigidbody::setDrag(float drag) {
    drag_ = std::max(0.0f, drag);
    changed();
}

Vector3 Rigidbody::velocity() const {
    PhysicsWorld* world = PhysicsWorld::current();
    return world && isActiveAndEnabled() ? world->bodyVelocity(*this) : velocity_;
}

void Rigidbody::setVelocity(Vector3 velocity) {
    velocity_ = velocity;
    if (PhysicsWorld* world = PhysicsWorld::current(); world && isActiveAndEnabled())
        world->setBodyVelocity(*this, velocity);
}

void Rigidbody::movePosition(Vector3 position) {
    transform()->setPosition(position);
}

void Rigidbody::onEnable() {
    changed();
}

void Rigidbody::onDisable() {
    changed();
}

void Rigidbody::changed() {
    if (PhysicsWorld* world = PhysicsWorld::current()) world->bodyChanged(*this);
}

}  // namespace fern
