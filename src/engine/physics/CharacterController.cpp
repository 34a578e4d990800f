/*
 * Drives a capsule collider by requested motions and records what came of them. move hands the
 * motion to PhysicsWorld::moveController, which moves the transform and updates grounded_, and
 * then measures velocity from the change in position. simpleMove builds such a motion from a
 * horizontal speed, ignoring its y, and an accumulated fall speed.
 */
#include "engine/physics/CharacterController.h"

#include <algorithm>

#include "engine/core/Engine.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Transform.h"
#include "engine/physics/PhysicsWorld.h"

namespace fern {

CharacterController::CharacterController() : Collider(ColliderShape::Kind::Capsule) {
    shape_.center = {0.0f, 0.0f, 0.0f};
    shape_.radius = 0.5f;
    shape_.height = 2.0f;
    shape_.direction = 1;
}

void CharacterController::setRadius(float radius) {
    shape_.radius = std::max(0.0f, radius);
    shapeChanged();
}

void CharacterController::setHeight(float height) {
    shape_.height = std::max(0.0f, height);
    shapeChanged();
}

uint8_t CharacterController::move(Vector3 motion) {
    Transform* t = transform();
    Vector3 before = t->position();
    PhysicsWorld* world = PhysicsWorld::current();
    if (!world || !isActiveAndEnabled() || !physicsBody()) {
        t->setPosition(before + motion);
        flags_ = 0;
        grounded_ = false;
    } else if (motion.sqrMagnitude() >= minMoveDistance * minMoveDistance) {
        // A motion shorter than minMoveDistance skips the sweep, so flags_ and grounded_ keep
        // their previous values.
        flags_ = world->moveController(*this, motion, grounded_);
    }
    Engine* engine = Engine::current();
    float dt = engine ? engine->time().deltaTime() : 0.0f;
    velocity_ = dt > 0.0f ? (t->position() - before) / dt : Vector3{};
    return flags_;
}

bool CharacterController::simpleMove(Vector3 speed) {
    Engine* engine = Engine::current();
    float dt = engine ? engine->time().deltaTime() : 0.0f;
    PhysicsWorld* world = PhysicsWorld::current();
    float g = world ? world->gravity().y : -9.81f;
    // With g = -9.81 and dt = 0.02, the first airborne frame gives about -0.196 and the second
    // -0.392; being grounded resets it to zero.
    fallSpeed_ = grounded_ ? 0.0f : fallSpeed_ + g * dt;
    move(Vector3{speed.x, 0.0f, speed.z} * dt + Vector3{0.0f, fallSpeed_ * dt, 0.0f});
    return grounded_;
}

}  // namespace fern
