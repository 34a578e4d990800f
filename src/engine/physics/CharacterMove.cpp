/*
 * Moves a character capsule through the Bullet world by sweeping it instead of applying forces.
 * PhysicsWorld::moveController sweeps up, then sideways with up to four slides, then down, where
 * it also looks for ground. Between sweeps only the local center changes, and the transform is
 * written once at the end. ControllerSweep filters what a sweep may hit, and the outcome leaves as
 * CollisionFlags bits and the grounded reference.
 */
#include <algorithm>
#include <cmath>

#include "engine/core/SceneObject.h"
#include "engine/core/Transform.h"
#include "engine/math/Mathf.h"
#include "engine/physics/CharacterController.h"
#include "engine/physics/PhysicsBody.h"
#include "engine/physics/PhysicsWorld.h"

namespace fern {

namespace {

// The nearest solid the swept capsule meets, ignoring itself, triggers, layers it does not collide with,
// and surfaces it is already leaving.
struct ControllerSweep : btCollisionWorld::ClosestConvexResultCallback {
    ControllerSweep(const PhysicsWorld& world, const PhysicsBody& self, const btVector3& from, const btVector3& to)
        : ClosestConvexResultCallback(from, to), world(world), self(self), direction((to - from)) {}
    // A body made of several parts passes when any one part's layer collides; addSingleResult then
    // checks the part actually hit.
    bool needsCollision(btBroadphaseProxy* proxy) const override {
        auto* object = static_cast<btCollisionObject*>(proxy->m_clientObject);
        if (const SharedBody* shared = sharedOf(object)) {
            for (const PhysicsBody* part : shared->parts)
                if (world.layersCollide(self.layer, part->layer)) return true;
            return false;
        }
        const PhysicsBody* body = bodyOf(object);
        return body && body != &self && !body->trigger && world.layersCollide(self.layer, body->layer);
    }
    btScalar addSingleResult(btCollisionWorld::LocalConvexResult& result, bool normalInWorldSpace) override {
        const PhysicsBody* part =
            partOf(result.m_hitCollisionObject,
                   result.m_localShapeInfo ? result.m_localShapeInfo->m_triangleIndex : -1);
        if (!part || !world.layersCollide(self.layer, part->layer)) return 1.0f;
        btVector3 normal = normalInWorldSpace ? result.m_hitNormalLocal
                                              : result.m_hitCollisionObject->getWorldTransform().getBasis() *
                                                    result.m_hitNormalLocal;
        // Surfaces the motion runs along or away from do not block it: moving by (1, 0, 0) over a
        // floor with normal (0, 1, 0) gives 0, so the floor does not stop the capsule.
        if (normal.dot(direction) >= -1e-6f) return 1.0f;
        return ClosestConvexResultCallback::addSingleResult(result, true);
    }
    const PhysicsWorld& world;
    const PhysicsBody& self;
    btVector3 direction;
};

struct SweepResult {
    float travelled;  // how far the capsule may go along the motion
    bool hit;
    Vector3 normal;
};

}  // namespace

uint8_t PhysicsWorld::moveController(CharacterController& controller, Vector3 motion, bool& grounded) {
    PhysicsBody* body = bodyOfCollider(controller);
    Transform* t = controller.transform();
    if (!std::isfinite(motion.x) || !std::isfinite(motion.y) || !std::isfinite(motion.z)) return 0;
    if (!body) {
        t->setPosition(t->position() + motion);
        return 0;
    }
    syncTransforms();
    const float skin = std::max(0.001f, controller.skinWidth);
    // A surface counts as ground when its normal's y is at least this, about 0.707 for a 45 degree
    // limit. Steeper slopes have a smaller y.
    const float walkableY = std::cos(controller.slopeLimit * Mathf::kDeg2Rad);
    auto* capsule = static_cast<btConvexShape*>(body->shape.get());
    btQuaternion upright = btQuaternion::getIdentity();
    Vector3 center = t->position() + body->centerOffset;

    auto sweep = [&](Vector3 delta) {
        float length = delta.magnitude();
        if (length < 1e-7f) return SweepResult{0.0f, false, {}};
        btTransform from(upright, toBt(center)), to(upright, toBt(center + delta));
        ControllerSweep callback(*this, *body, from.getOrigin(), to.getOrigin());
        impl_->world.convexSweepTest(capsule, from, to, callback, 0.0f);
        if (!callback.hasHit()) return SweepResult{length, false, {}};
        // Stops a skin short of the contact: a length of 1 hit at fraction 0.5 with a skin of 0.02
        // gives 0.48. The clamp keeps a contact nearer than the skin from moving the capsule
        // backwards.
        float reach = std::max(0.0f, callback.m_closestHitFraction * length - skin);
        return SweepResult{reach, true, fromBt(callback.m_hitNormalWorld.normalized())};
    };
    auto go = [&](Vector3 delta, const SweepResult& r) {
        float length = delta.magnitude();
        if (length > 0.0f) center += delta * (r.travelled / length);
    };

    uint8_t flags = 0;
    const Vector3 up = Vector3::up();
    float vertical = motion.y;
    Vector3 horizontal{motion.x, 0.0f, motion.z};
    bool walking = horizontal.sqrMagnitude() > 1e-10f;
    // Steps: rise by stepOffset before the sideways part, fall back after it.
    float rise = walking ? controller.stepOffset : 0.0f;

    Vector3 upMove = up * (rise + std::max(0.0f, vertical));
    SweepResult r = sweep(upMove);
    go(upMove, r);
    float risen = r.travelled;
    if (r.hit && vertical > 0.0f && r.travelled < upMove.magnitude()) flags |= static_cast<uint8_t>(CollisionFlags::Above);

    Vector3 remaining = horizontal;
    for (int i = 0; i < 4 && remaining.sqrMagnitude() > 1e-10f; ++i) {
        r = sweep(remaining);
        go(remaining, r);
        if (!r.hit) break;
        float length = remaining.magnitude();
        remaining = remaining * std::max(0.0f, 1.0f - r.travelled / length);
        Vector3 n = r.normal;
        if (n.y < walkableY) {
            // A wall or a slope too steep to climb: slide along it sideways only.
            flags |= static_cast<uint8_t>(CollisionFlags::Sides);
            // Dropping the normal's y makes a steep slope act as an upright wall, so sliding
            // cannot carry the capsule up it.
            n = Vector3{n.x, 0.0f, n.z}.normalized();
            if (n.sqrMagnitude() == 0.0f) break;
            // With 0.6 left along x and a wall normal of (-0.707, 0, 0.707), the dot is about
            // -0.424 and the slide becomes (0.3, 0, 0.3).
            remaining = remaining - n * dot(remaining, n);
            remaining.y = 0.0f;
        } else {
            // Keeps the upward part, so the next pass follows the walkable slope instead of
            // running into it.
            remaining = remaining - n * dot(remaining, n);
        }
    }

    // Down: undo the rise, take the fall, and probe a skin's width further for ground.
    float fall = std::max(0.0f, -vertical);
    float wanted = risen + fall;
    // Sweeps stop a skin short, so a capsule resting 0.02 above the floor needs the longer probe:
    // with wanted at 0 and a skin of 0.02 it reaches 0.04, hits the floor and reports a travel of
    // 0.
    Vector3 probe = -up * (wanted + 2.0f * skin);
    r = sweep(probe);
    grounded = false;
    if (r.hit && r.travelled <= wanted + skin) {
        // The extra probe length only detects ground; the capsule drops by wanted at most.
        center += -up * std::min(r.travelled, wanted);
        if (r.normal.y >= walkableY) {
            grounded = true;
            flags |= static_cast<uint8_t>(CollisionFlags::Below);
        } else {
            // Standing on a slope too steep: slide down along it with what is left of the fall.
            flags |= static_cast<uint8_t>(CollisionFlags::Sides);
            Vector3 left = -up * std::max(0.0f, wanted - r.travelled);
            // Removes the part that presses into the slope: for a normal of (0.866, 0.5, 0) and
            // 0.1 left downward, along is about (0.043, -0.075, 0).
            Vector3 along = left - r.normal * dot(left, r.normal);
            SweepResult s = sweep(along);
            go(along, s);
        }
    } else {
        center += -up * wanted;
    }

    t->setPosition(center - body->centerOffset);
    refreshPose(*body, false);
    return flags;
}

}  // namespace fern
