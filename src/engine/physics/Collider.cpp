/*
 * Keeps the physics world informed of a collider's presence, shape and trigger setting. Enabling
 * adds it to the current world, and disabling or destroying it removes it. The setters store their
 * value first and then call shapeChanged, which passes the change on only while world_ is set.
 */
#include "engine/physics/Collider.h"

#include <algorithm>

#include "engine/core/SceneObject.h"
#include "engine/core/Transform.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/Rigidbody.h"

namespace fern {

Collider::Collider(ColliderShape::Kind kind) {
    shape_.kind = kind;
}

Collider::~Collider() {
    if (world_) world_->removeCollider(*this);
}

void Collider::setIsTrigger(bool trigger) {
    if (isTrigger_ == trigger) return;
    isTrigger_ = trigger;
    shapeChanged();
}

void Collider::setCenter(Vector3 center) {
    shape_.center = center;
    shapeChanged();
}

Rigidbody* Collider::attachedRigidbody() const {
    // The nearest working Rigidbody on this object or above it (one being destroyed no longer counts).
    for (const Transform* t = transform(); t; t = t->parent()) {
        // A disabled or destroyed body is passed over and the search goes on upward, so an enabled
        // one on an ancestor can still own this collider.
        Rigidbody* body = t->sceneObject()->getComponent<Rigidbody>();
        if (body && !body->isDestroyed() && body->isActiveAndEnabled()) return body;
    }
    return nullptr;
}

void Collider::onEnable() {
    if (PhysicsWorld* world = PhysicsWorld::current()) world->addCollider(*this);
}

void Collider::onDisable() {
    // Uses the world the collider is in, not the current one, which may differ by now.
    if (world_) world_->removeCollider(*this);
}

void Collider::shapeChanged() {
    if (world_) world_->colliderChanged(*this);
}

void BoxCollider::setSize(Vector3 size) {
    shape_.size = size;
    shapeChanged();
}

void SphereCollider::setRadius(float radius) {
    shape_.radius = std::max(0.0f, radius);
    shapeChanged();
}

void CapsuleCollider::setRadius(float radius) {
    shape_.radius = std::max(0.0f, radius);
    shapeChanged();
}

void CapsuleCollider::setHeight(float height) {
    shape_.height = std::max(0.0f, height);
    shapeChanged();
}

void CapsuleCollider::setDirection(int axis) {
    // An axis of 5 becomes 2 and -1 becomes 0, so direction stays a valid axis.
    shape_.direction = std::clamp(axis, 0, 2);
    shapeChanged();
}

}  // namespace fern
