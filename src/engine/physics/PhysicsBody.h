#pragma once

// Physics internals: the Bullet side of a collider. Only the physics module's own files include this.

#include <BulletCollision/CollisionDispatch/btCompoundCollisionAlgorithm.h>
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
#include "engine/physics/Rigidbody.h"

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

struct SharedBody;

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
    const PhysicsWorld* world = nullptr;
    // A part of a body made of several colliders: `object` is null, the shape is child `part` of the shared
    // body's compound, at `partPose` in the frame of the Rigidbody's object (before the centre-of-mass
    // shift).
    SharedBody* shared = nullptr;
    int part = -1;
    btTransform partPose = btTransform::getIdentity();
    // The local poses from the part's transform up to (without) the Rigidbody's object, to notice a part
    // moved relative to its body.
    struct LocalPose {
        Vector3 position;
        Quaternion rotation;
        Vector3 scale;
    };
    std::vector<LocalPose> chainToOwner;

    bool isMoving() const { return kind != Kind::Static; }
    btRigidBody* rigid() const { return object ? btRigidBody::upcast(object.get()) : nullptr; }
};

// One rigid body made of several colliders, as a Rigidbody gets when its object and children carry more than
// one solid collider (or one on a child): a compound of the colliders' shapes, posed by the Rigidbody's
// object, its mass spread over the parts by volume.
struct SharedBody {
    Ref<Rigidbody> owner;
    PhysicsBody::Kind kind = PhysicsBody::Kind::Dynamic;
    std::unique_ptr<btCompoundShape> shape;
    std::unique_ptr<btRigidBody> object;
    std::vector<PhysicsBody*> parts;                     // by child index of the compound
    btTransform principal = btTransform::getIdentity();  // the centre of mass in the owner object's frame
    // The owner object's pose last read from or written to its transform.
    Vector3 position;
    Quaternion rotation;
    Vector3 velocityBeforeStep;
    bool dirty = false;  // a part changed: the compound is built again before the next use
};

// Collision objects of shared bodies carry this user index; their user pointer is the SharedBody.
constexpr int kSharedBodyTag = 1;

inline SharedBody* sharedOf(const btCollisionObject* object) {
    return object && object->getUserIndex() == kSharedBodyTag
               ? static_cast<SharedBody*>(object->getUserPointer())
               : nullptr;
}

// The collider of a single-collider object (null for a shared body).
inline PhysicsBody* bodyOf(const btCollisionObject* object) {
    return object && object->getUserIndex() != kSharedBodyTag
               ? static_cast<PhysicsBody*>(object->getUserPointer())
               : nullptr;
}

// The collider that was hit: the object's own, or part `childIndex` of a shared body.
inline PhysicsBody* partOf(const btCollisionObject* object, int childIndex) {
    if (SharedBody* shared = sharedOf(object))
        return childIndex >= 0 && childIndex < static_cast<int>(shared->parts.size())
                   ? shared->parts[static_cast<size_t>(childIndex)]
                   : nullptr;
    return bodyOf(object);
}

// A pair of colliders that touched in the last step, by their serials (smaller first).
using BodyPairKey = std::pair<uint64_t, uint64_t>;

// What the world remembers of a touching pair until it reports the pair's end: weak references only, since
// either collider or object may be destroyed before the next step, and that end is still reported to the
// side that remains.
struct TouchingPair {
    Ref<Collider> a, b;
    Ref<SceneObject> objectA, objectB;
    Ref<SceneObject> bodyObjectA, bodyObjectB;  // the objects of their bodies, when those are other objects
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
    std::vector<std::unique_ptr<SharedBody>> shared;
    std::map<BodyPairKey, TouchingPair> touching;
    uint64_t nextSerial = 1;
    // Transform::poseChangeCount and SceneObject::layerChangeCount at the last sync.
    uint64_t seenPoseChanges = 0;
    uint64_t seenLayerChanges = 0;
};

// Whether a query with this mask and trigger rule sees the body.
bool querySees(const PhysicsBody& body, int layerMask, bool hitTriggers);
// The same for a collision object: for a shared body, whether it sees any of its parts.
bool querySeesObject(const btCollisionObject* object, int layerMask, bool hitTriggers);

// The shape of a collider at the given scale of its transform.
std::unique_ptr<btCollisionShape> makeShape(const ColliderShape& shape, Vector3 scale);

}  // namespace fern
