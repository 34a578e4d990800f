#pragma once

// Physics internals: the Bullet side of a collider. Only the physics module's own files include this.

#include <btBulletCollisionCommon.h>
#include <btBulletDynamicsCommon.h>

#include <cstdint>
#include <map>
#include <memory>
#include <utility>
#include <vector>

#include "engine/core/Ref.h"
#include "engine/core/SceneObject.h"
#include "engine/math/Quaternion.h"
#include "engine/math/Vector3.h"
#include "engine/physics/Collider.h"
#include "engine/physics/PhysicsWorld.h"

namespace fern {

inline btVector3 toBt(Vector3 v) {
    return {v.x, v.y, v.z};
}
inline Vector3 fromBt(const btVector3& v) {
    return {v.x(), v.y(), v.z()};
}
inline btQuaternion toBt(Quaternion q) {
    return {q.x, q.y, q.z, q.w};
}
inline Quaternion fromBt(const btQuaternion& q) {
    return {q.x(), q.y(), q.z(), q.w()};
}

// One collider in the world.
struct PhysicsBody {
    enum class Kind { Static, Kinematic, Dynamic, Controller };

    Kind kind = Kind::Static;
    uint64_t serial = 0;  // order of joining the world
    Collider* collider = nullptr;
    Ref<Collider> ref;
    std::unique_ptr<btCollisionShape> shape;
    std::unique_ptr<btCollisionObject> object;  // a btRigidBody for kinematic and dynamic bodies
    // The pose last read from or written to the transform, to notice moves made by game code.
    Vector3 position;
    Quaternion rotation;
    Vector3 scale{1.0f, 1.0f, 1.0f};
    Vector3 centerOffset;  // the collider's centre, scaled, in the object's rotated frame
    int layer = 0;
    bool trigger = false;
    Vector3 velocityBeforeStep;

    bool isMoving() const { return kind != Kind::Static; }
    btRigidBody* rigid() const { return btRigidBody::upcast(object.get()); }
};

inline PhysicsBody* bodyOf(const btCollisionObject* object) {
    return object ? static_cast<PhysicsBody*>(object->getUserPointer()) : nullptr;
}

// A pair of colliders that touched in the last step, by their serials (smaller first).
using BodyPairKey = std::pair<uint64_t, uint64_t>;

// What the world remembers of a touching pair until it reports the pair's end: weak references only, since
// either collider or object may be destroyed before the next step, and that end is still reported to the
// side that remains.
struct TouchingPair {
    Ref<Collider> a, b;
    Ref<SceneObject> objectA, objectB;
    bool trigger = false;
};

struct PhysicsWorld::Impl {
    // Which pairs the simulation considers at all: the layer matrix, and the report rules.
    struct PairFilter : btOverlapFilterCallback {
        const PhysicsWorld* owner = nullptr;
        bool needBroadphaseCollision(btBroadphaseProxy* p0, btBroadphaseProxy* p1) const override;
    };

    Impl();

    btDefaultCollisionConfiguration config;
    btCollisionDispatcher dispatcher;
    btDbvtBroadphase broadphase;
    btSequentialImpulseConstraintSolver solver;
    btDiscreteDynamicsWorld world;
    PairFilter filter;
    std::vector<std::unique_ptr<PhysicsBody>> bodies;  // in joining order
    std::map<BodyPairKey, TouchingPair> touching;
    uint64_t nextSerial = 1;
    // Transform::poseChangeCount and SceneObject::layerChangeCount at the last sync.
    uint64_t seenPoseChanges = 0;
    uint64_t seenLayerChanges = 0;
};

// Whether a query with this mask and trigger rule sees the body.
bool querySees(const PhysicsBody& body, int layerMask, bool hitTriggers);

}  // namespace fern
