#pragma once

#include <vector>

#include "engine/core/Object.h"
#include "engine/core/Ref.h"
#include "engine/math/Vector3.h"

namespace fern {

class Collider;
class SceneObject;

// One contact of a collision report, seen from the object the report is delivered to: the point, the surface
// normal there (pointing from the other collider toward this one), the two colliders, and how far apart the
// surfaces are (negative when they overlap).
struct ContactPoint {
    Vector3 point;
    Vector3 normal;
    Ref<Collider> thisCollider;
    Ref<Collider> otherCollider;
    float separation = 0.0f;
};

// A contact report as the components of one object receive it: the other object and collider, the impulse
// that resolved the contact in this step, the velocity of this body relative to the other, and the contact
// points (first one first).
class Collision : public Object {
public:
    FERN_OBJECT(Collision, Object)

    Collision() : Object("Collision") {}
    Collision(SceneObject* other, Vector3 impulse) : Object("Collision"), gameObject(other), impulse(impulse) {}

    Ref<SceneObject> gameObject;
    Ref<Collider> collider;
    Vector3 impulse;
    Vector3 relativeVelocity;
    std::vector<ContactPoint> contacts;
};

// What a component implements to hear of the physics contacts of its own object. The physics world calls
// these after each step, for every component of each object involved.
class PhysicsMessages {
public:
    virtual ~PhysicsMessages() = default;
    virtual void onCollisionEnter(const Collision& /*collision*/) {}
    virtual void onCollisionStay(const Collision& /*collision*/) {}
    virtual void onCollisionExit(const Collision& /*collision*/) {}
    virtual void onTriggerEnter(Collider* /*other*/) {}
    virtual void onTriggerStay(Collider* /*other*/) {}
    virtual void onTriggerExit(Collider* /*other*/) {}
};

}  // namespace fern
