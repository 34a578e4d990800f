/*
 * Registers the collider, Rigidbody and CharacterController types with the ComponentRegistry under
 * their scene names, and ties each field name to the members that read and write it. Values bound
 * with property go through a getter and a setter, while those bound with field name the member
 * directly. The quoted strings are separate from the C++ names, so renaming a member leaves the
 * scene field as it is, but changing a string changes the field.
 */
#include "engine/physics/PhysicsComponents.h"

#include "engine/core/ComponentRegistry.h"
#include "engine/physics/CharacterController.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Rigidbody.h"

namespace fern {

void registerPhysicsComponents() {
    // isTrigger and center are listed here alone; the box, sphere and capsule entries below name
    // just the fields they add.
    ComponentRegistry::add<Collider>("Collider")
        .property("isTrigger", &Collider::isTrigger, &Collider::setIsTrigger)
        .property("center", &Collider::center, &Collider::setCenter);
    ComponentRegistry::add<BoxCollider>("BoxCollider").property("size", &BoxCollider::size, &BoxCollider::setSize);
    ComponentRegistry::add<SphereCollider>("SphereCollider")
        .property("radius", &SphereCollider::radius, &SphereCollider::setRadius);
    ComponentRegistry::add<CapsuleCollider>("CapsuleCollider")
        .property("radius", &CapsuleCollider::radius, &CapsuleCollider::setRadius)
        .property("height", &CapsuleCollider::height, &CapsuleCollider::setHeight)
        .property("direction", &CapsuleCollider::direction, &CapsuleCollider::setDirection);
    ComponentRegistry::add<Rigidbody>("Rigidbody")
        .property("mass", &Rigidbody::mass, &Rigidbody::setMass)
        .property("isKinematic", &Rigidbody::isKinematic, &Rigidbody::setIsKinematic)
        .property("useGravity", &Rigidbody::useGravity, &Rigidbody::setUseGravity)
        .property("drag", &Rigidbody::drag, &Rigidbody::setDrag);
    // radius and height need their setters, while the four values after them are bound without
    // one, so no setter of the class runs when they change.
    ComponentRegistry::add<CharacterController>("CharacterController")
        .property("radius", &CharacterController::radius, &CharacterController::setRadius)
        .property("height", &CharacterController::height, &CharacterController::setHeight)
        .field("slopeLimit", &CharacterController::slopeLimit)
        .field("stepOffset", &CharacterController::stepOffset)
        .field("skinWidth", &CharacterController::skinWidth)
        .field("minMoveDistance", &CharacterController::minMoveDistance);
}

}  // namespace fern
