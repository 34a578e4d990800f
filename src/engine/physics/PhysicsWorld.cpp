/*
 * Keeps a Bullet world in step with the scene's colliders. Each registered collider has a record
 * that rebuild turns into a Bullet object, or hands to a shared body when its Rigidbody has
 * several solid parts. A step runs in a fixed order: syncTransforms copies moved transforms into
 * Bullet, Bullet advances once, writeBackPoses copies dynamic poses back, and then contacts are
 * reported. Records, Bullet shapes and colliders point at one another, so adding, rebuilding and
 * removing must keep those links valid. Pair filtering combines the layer matrix with the kind of
 * each body.
 */
#include "engine/physics/PhysicsWorld.h"

#include <algorithm>
#include <cmath>
#include <sstream>
#include <string>

#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Transform.h"
#include "engine/physics/CharacterController.h"
#include "engine/physics/PhysicsBody.h"
#include "engine/physics/Rigidbody.h"

namespace fern {

namespace {

// Compares exactly, without a tolerance, so even the smallest move counts as a change. A NaN
// component never equals itself and therefore always reads as changed.
bool sameVector(Vector3 a, Vector3 b) {
    return a.x == b.x && a.y == b.y && a.z == b.z;
}

bool sameRotation(Quaternion a, Quaternion b) {
    return a.x == b.x && a.y == b.y && a.z == b.z && a.w == b.w;
}

// Compares magnitudes, because a mirrored object has a negative scale and a shape's radius must
// stay positive.
float largestOf(float a, float b) {
    return std::max(std::fabs(a), std::fabs(b));
}

}  // namespace

// Bakes the scale into the shape's dimensions, so a later change of scale needs a new shape;
// refreshPose watches for that. The shape's centre is not applied here but added to the pose as an
// offset.
std::unique_ptr<btCollisionShape> makeShape(const ColliderShape& s, Vector3 scale) {
    switch (s.kind) {
    case ColliderShape::Kind::Box: {
        // Bullet takes half extents: a size of 2 with a scale of -3 gives |2 * -3| * 0.5 = 3.
        Vector3 half{std::fabs(s.size.x * scale.x) * 0.5f, std::fabs(s.size.y * scale.y) * 0.5f,
                     std::fabs(s.size.z * scale.z) * 0.5f};
        return std::make_unique<btBoxShape>(toBt(half));
    }
    case ColliderShape::Kind::Sphere: {
        // A sphere cannot be stretched, so the largest axis decides: scale (1, 2, -3) multiplies
        // the radius by 3.
        float k = std::max({std::fabs(scale.x), std::fabs(scale.y), std::fabs(scale.z)});
        return std::make_unique<btSphereShape>(s.radius * k);
    }
    case ColliderShape::Kind::Capsule: break;
    }
    // Direction 0 lies along X and 2 along Z; 1 and any other value fall to Y. The radius then
    // grows with the larger of the two scales across that axis.
    float axisScale = s.direction == 0 ? scale.x : s.direction == 2 ? scale.z : scale.y;
    float radiusScale = s.direction == 0   ? largestOf(scale.y, scale.z)
                        : s.direction == 2 ? largestOf(scale.x, scale.y)
                                           : largestOf(scale.x, scale.z);
    float radius = s.radius * radiusScale;
    // The height includes both end caps, while Bullet wants the distance between the cap centres.
    // Height 2 and radius 0.5 at scale 1 leave 2 - 1 = 1; with a Y scale of 3 on an upright
    // capsule it is 6 - 1 = 5. When the caps use up the whole height the result is held at 0,
    // which leaves a sphere.
    float straight = std::max(0.0f, s.height * std::fabs(axisScale) - 2.0f * radius);
    if (s.direction == 0) return std::make_unique<btCapsuleShapeX>(radius, straight);
    if (s.direction == 2) return std::make_unique<btCapsuleShapeZ>(radius, straight);
    return std::make_unique<btCapsuleShape>(radius, straight);
}

bool querySees(const PhysicsBody& body, int layerMask, bool hitTriggers) {
    // The mask is shifted as unsigned so that a mask with its top bit set, such as -1, shifts in
    // zeros. Mask 4 sees layer 2, since 4 >> 2 is 1. The layer must lie in 0..31 for the shift to
    // be defined.
    if (((static_cast<uint32_t>(layerMask) >> body.layer) & 1u) == 0) return false;
    return hitTriggers || !body.trigger;
}

// A shared body passes as soon as one part qualifies. A true answer therefore does not say which
// part may be hit, and the parts may differ in layer. An object with no record is not seen.
bool querySeesObject(const btCollisionObject* object, int layerMask, bool hitTriggers) {
    if (const SharedBody* shared = sharedOf(object)) {
        for (const PhysicsBody* part : shared->parts)
            if (querySees(*part, layerMask, hitTriggers)) return true;
        return false;
    }
    const PhysicsBody* body = bodyOf(object);
    return body && querySees(*body, layerMask, hitTriggers);
}

namespace {

// Two parts of shared bodies (or a part and a collider) meet by their own layers; Bullet asks this for every
// child of a compound shape before it tests the child.
bool partsMeet(const btCollisionShape* s0, const btCollisionShape* s1) {
    const auto* a = static_cast<const PhysicsBody*>(s0->getUserPointer());
    const auto* b = static_cast<const PhysicsBody*>(s1->getUserPointer());
    // Shapes that carry no record are let through, as there are no layers to compare. The world is
    // taken from the part because the Bullet callback is one global function for all worlds.
    if (!a || !b || !a->world) return true;
    return a->world->layersCollide(a->layer, b->layer);
}

// The kind of a broadphase object: its collider's, or its shared body's.
PhysicsBody::Kind kindOf(const btCollisionObject* object) {
    if (const SharedBody* shared = sharedOf(object)) return shared->kind;
    const PhysicsBody* body = bodyOf(object);
    // An object without a record counts as static, so by itself it gives the filter no reason to
    // accept a pair.
    return body ? body->kind : PhysicsBody::Kind::Static;
}

}  // namespace

// Decides whether two overlapping bounding boxes become a pair at all. A pair refused here
// produces neither a contact nor a trigger report, so whatever should be reported must pass.
bool PhysicsWorld::Impl::PairFilter::needBroadphaseCollision(btBroadphaseProxy* p0, btBroadphaseProxy* p1) const {
    const auto* o0 = static_cast<btCollisionObject*>(p0->m_clientObject);
    const auto* o1 = static_cast<btCollisionObject*>(p1->m_clientObject);
    const SharedBody* s0 = sharedOf(o0);
    const SharedBody* s1 = sharedOf(o1);
    if (s0 || s1) {
        // At least one side is shared here, so equal pointers mean both are the same shared body.
        if (s0 == s1) return false;
        // A trigger that follows a shared body does not meet that body.
        const PhysicsBody* single = s0 ? bodyOf(o1) : bodyOf(o0);
        const SharedBody* other = s0 ? s0 : s1;
        if (single && single->collider->attachedRigidbody() == other->owner.get()) return false;
        using K = PhysicsBody::Kind;
        K k0 = kindOf(o0), k1 = kindOf(o1);
        // Accepted without looking at layers: the parts of a shared body can sit on different
        // layers, and one of them may meet the other side even if the rest do not.
        if (k0 == K::Dynamic || k1 == K::Dynamic) return true;
        if (k0 == K::Static && k1 == K::Static) return false;
        return single && single->trigger;  // the parts' layers are checked part by part (partsMeet)
    }
    const PhysicsBody* a = bodyOf(o0);
    const PhysicsBody* b = bodyOf(o1);
    // With a record missing on either side, Bullet's usual test applies: each object's group must
    // be in the other's mask.
    if (!a || !b) return (p0->m_collisionFilterGroup & p1->m_collisionFilterMask) != 0 &&
                         (p1->m_collisionFilterGroup & p0->m_collisionFilterMask) != 0;
    if (!owner->layersCollide(a->layer, b->layer)) return false;
    using K = PhysicsBody::Kind;
    // Reached once the layers agree. A dynamic body meets everything, triggers included; two
    // bodies that forces cannot push are kept only for trigger reports.
    if (a->kind == K::Dynamic || b->kind == K::Dynamic) return true;
    // Neither side is pushed by forces: only a trigger with something moving is of interest.
    if (!a->isMoving() && !b->isMoving()) return false;
    return a->trigger || b->trigger;
}

// The dispatcher reads the configuration while it is constructed, and the world keeps pointers to
// the members passed here. They must be constructed before their users and outlive the world.
PhysicsWorld::Impl::Impl()
    : dispatcher(&config), world(&dispatcher, &broadphase, &solver, &config) {}

namespace {

// The setting "physics_gravity": three numbers "x,y,z"; empty or malformed keeps the default (with a warning
// for malformed).
Vector3 gravitySetting(const std::string& text, Vector3 fallback) {
    if (text.empty()) return fallback;
    Vector3 g;
    char comma1 = 0, comma2 = 0;
    std::istringstream in(text);
    // Extraction skips blanks, so "0, -5, 0" is accepted. The comma checks turn away "0;-5;0", and
    // the finite checks keep an endless or undefined acceleration out of the simulation.
    if (in >> g.x >> comma1 >> g.y >> comma2 >> g.z && comma1 == ',' && comma2 == ',' && std::isfinite(g.x) &&
        std::isfinite(g.y) && std::isfinite(g.z)) {
        in >> std::ws;
        // Blanks at the end are fine, but anything else rejects the whole text: "0,-5,0,1" falls
        // back to the default instead of losing its fourth number.
        if (in.eof()) return g;
    }
    Log::warning("physics_gravity '" + text + "' is not three numbers x,y,z: using the default");
    return fallback;
}

}  // namespace

// Gravity is settled first, with the member's initial value as the fallback, and then handed to
// Bullet. A layer file that fails to load is logged and construction carries on.
PhysicsWorld::PhysicsWorld(Engine& engine) : engine_(&engine), impl_(std::make_unique<Impl>()) {
    gravity_ = gravitySetting(engine.settings().get("physics_gravity", ""), gravity_);
    std::string error;
    if (!matrix_.load(engine.appDir() / "Data" / "layers.json", engine.layers(), error))
        Log::error("layer collisions: " + error);
    // The filter asks its owner about layers, so the owner is set before the filter is installed
    // and before any collider can join.
    impl_->filter.owner = this;
    impl_->world.getPairCache()->setOverlapFilterCallback(&impl_->filter);
    impl_->world.setGravity(toBt(gravity_));
    gCompoundChildShapePairCallback = &partsMeet;
}

// Takes the Bullet objects out of the world while both still exist, then clears the links in the
// colliders, which may outlive this world. Without that, bodyOfCollider or a later addCollider
// would act on a world that is gone. The records' colliders are dereferenced here, so a collider
// has to be removed before it is destroyed.
PhysicsWorld::~PhysicsWorld() {
    for (auto& shared : impl_->shared)
        impl_->world.removeRigidBody(shared->object.get());
    for (auto& body : impl_->bodies) {
        if (body->object) impl_->world.removeCollisionObject(body->object.get());
        body->collider->body_ = nullptr;
        body->collider->world_ = nullptr;
    }
}

PhysicsWorld* PhysicsWorld::current() {
    Engine* engine = Engine::current();
    return engine ? &engine->service<PhysicsWorld>() : nullptr;
}

void PhysicsWorld::setGravity(Vector3 gravity) {
    gravity_ = gravity;
    // Bullet's own setGravity also writes the new value to its active bodies. The loops below must
    // come after it, to give zero again to bodies whose Rigidbody has gravity switched off.
    impl_->world.setGravity(toBt(gravity));
    for (auto& body : impl_->bodies) {
        if (btRigidBody* rb = body->rigid(); rb && body->kind == PhysicsBody::Kind::Dynamic) {
            Rigidbody* owner = body->collider->attachedRigidbody();
            rb->setGravity(owner && owner->useGravity() ? toBt(gravity) : btVector3(0, 0, 0));
        }
    }
    for (auto& shared : impl_->shared) {
        Rigidbody* owner = shared->owner.get();
        if (shared->kind == PhysicsBody::Kind::Dynamic)
            shared->object->setGravity(owner && owner->useGravity() ? toBt(gravity) : btVector3(0, 0, 0));
    }
}

void PhysicsWorld::ignoreLayerCollision(int layerA, int layerB, bool ignore) {
    // Layers outside 0..31 are ignored without a message.
    if (layerA < 0 || layerA > 31 || layerB < 0 || layerB > 31) return;
    // The matrix stores whether a pair collides, the opposite of ignore.
    matrix_.set(layerA, layerB, !ignore);
    // Pairs already found keep their cached state in Bullet: drop them so the filter runs again.
    for (auto& body : impl_->bodies) {
        if (!body->object) continue;
        if (btBroadphaseProxy* proxy = body->object->getBroadphaseHandle())
            impl_->world.getPairCache()->cleanProxyFromPairs(proxy, &impl_->dispatcher);
    }
    for (auto& shared : impl_->shared) {
        if (btBroadphaseProxy* proxy = shared->object->getBroadphaseHandle())
            impl_->world.getPairCache()->cleanProxyFromPairs(proxy, &impl_->dispatcher);
    }
}

bool PhysicsWorld::getIgnoreLayerCollision(int layerA, int layerB) const {
    return !layersCollide(layerA, layerB);
}

bool PhysicsWorld::layersCollide(int layerA, int layerB) const {
    return matrix_.collide(layerA, layerB);
}

PhysicsBody* PhysicsWorld::bodyOfCollider(Collider& collider) const {
    // A collider registered with another world answers null here, so this world never changes a
    // record it does not own.
    return collider.world_ == this ? collider.body_ : nullptr;
}

// Does nothing for a collider that is already in a world, this one or another; it has to be
// removed there first.
void PhysicsWorld::addCollider(Collider& collider) {
    if (collider.world_) return;
    auto body = std::make_unique<PhysicsBody>();
    body->serial = impl_->nextSerial++;
    body->collider = &collider;
    body->ref = &collider;
    body->world = this;
    // The links are set before rebuild, so that looking this collider up already finds its record
    // while the Bullet side is being made.
    collider.body_ = body.get();
    collider.world_ = this;
    rebuild(*body);
    // The vector holds pointers to the records, so growing it does not move them. The raw pointers
    // kept in the collider and the shape stay valid.
    impl_->bodies.push_back(std::move(body));
}

// Undoes addCollider in a strict order: the Bullet object leaves the world, the links are cut, a
// shared body is built again without this part, and the record is freed last because it owns the
// shape in use until then.
void PhysicsWorld::removeCollider(Collider& collider) {
    PhysicsBody* body = bodyOfCollider(collider);
    if (!body) return;
    if (body->object) impl_->world.removeCollisionObject(body->object.get());
    // Its touching pairs stay: the next step reports their end to the colliders that remain.
    collider.body_ = nullptr;
    collider.world_ = nullptr;
    if (SharedBody* shared = body->shared) {
        body->shared = nullptr;
        buildShared(*shared);  // without this collider
    }
    // Erasing keeps the order of the remaining records, which is the order the colliders joined
    // in.
    std::erase_if(impl_->bodies, [&](const std::unique_ptr<PhysicsBody>& b) { return b.get() == body; });
}

void PhysicsWorld::colliderChanged(Collider& collider) {
    if (PhysicsBody* body = bodyOfCollider(collider)) rebuild(*body);
}

// Call this after a Rigidbody changes in a way that matters to Bullet. Each collider found is
// rebuilt on its own and asks again which Rigidbody it belongs to, so one that belongs to a nested
// Rigidbody simply gets the same answer as before.
void PhysicsWorld::bodyChanged(Rigidbody& rigidbody) {
    SceneObject* owner = rigidbody.sceneObject();
    if (!owner) return;
    // The colliders of the object and its children: whether they belong to this body may have changed.
    for (Component* c : owner->getComponentsInChildren(Collider::staticType(), true)) {
        auto& collider = static_cast<Collider&>(*c);
        if (Ref<Collider> alive = &collider; alive.alive()) colliderChanged(collider);
    }
}

// Looks for a shared body first, then for the Bullet body of a collider on the Rigidbody's own
// object. Without either the answer is zero.
Vector3 PhysicsWorld::bodyVelocity(const Rigidbody& rigidbody) const {
    if (SharedBody* shared = sharedBodyOf(rigidbody)) return fromBt(shared->object->getLinearVelocity());
    SceneObject* owner = rigidbody.sceneObject();
    auto* collider = owner ? owner->getComponent<Collider>() : nullptr;
    PhysicsBody* body = collider ? bodyOfCollider(*collider) : nullptr;
    btRigidBody* rb = body ? body->rigid() : nullptr;
    return rb ? fromBt(rb->getLinearVelocity()) : Vector3{};
}

void PhysicsWorld::setBodyVelocity(Rigidbody& rigidbody, Vector3 velocity) {
    if (SharedBody* shared = sharedBodyOf(rigidbody)) {
        shared->object->setLinearVelocity(toBt(velocity));
        // Setting a velocity does not wake a sleeping body in Bullet, and a sleeping body does not
        // move, so it is activated too.
        shared->object->activate(true);
        return;
    }
    SceneObject* owner = rigidbody.sceneObject();
    auto* collider = owner ? owner->getComponent<Collider>() : nullptr;
    PhysicsBody* body = collider ? bodyOfCollider(*collider) : nullptr;
    if (btRigidBody* rb = body ? body->rigid() : nullptr) {
        rb->setLinearVelocity(toBt(velocity));
        rb->activate(true);
    }
}

// Makes the Bullet side of one collider afresh; safe to call repeatedly, on a new record or an
// existing one. A solid collider may be handed to a shared body and return early. Otherwise the
// old object is taken out and a new shape, kind and object are made, placed and added. The record
// itself stays where it is.
void PhysicsWorld::rebuild(PhysicsBody& body) {
    Collider& collider = *body.collider;
    bool controller = collider.isA<CharacterController>();
    // A character controller is moved by its own code, so a Rigidbody it may be attached to is
    // disregarded.
    Rigidbody* owner = controller ? nullptr : collider.attachedRigidbody();
    if (owner && !collider.isTrigger()) {
        std::vector<PhysicsBody*> parts = solidPartsOf(*owner);
        if (formsSharedBody(*owner, parts)) {
            joinShared(body, *owner);
            return;
        }
    }
    if (body.shared) leaveShared(body);
    btVector3 keptVelocity(0, 0, 0);
    if (body.object) {
        // Carried over to the new object, so that changing a collider in mid-fall does not stop
        // the fall.
        if (btRigidBody* rb = body.rigid()) keptVelocity = rb->getLinearVelocity();
        // The object has to leave the world before its shape is replaced below, since it still
        // points at the old one.
        impl_->world.removeCollisionObject(body.object.get());
    }
    Transform* t = collider.transform();
    body.scale = t->lossyScale();
    body.shape = makeShape(collider.shape(), body.scale);
    body.trigger = collider.isTrigger();
    body.layer = collider.sceneObject()->layer();
    // partsMeet finds the record through this pointer, so each new shape needs it.
    body.shape->setUserPointer(&body);

    using K = PhysicsBody::Kind;
    // A trigger on a child of the body, or beside solid colliders that move the body, follows its transform.
    bool follower = owner && body.trigger &&
                    (owner->sceneObject() != collider.sceneObject() || !solidPartsOf(*owner).empty());
    // The order of the tests matters: a controller wins over everything, and a missing Rigidbody
    // means static. A lone trigger on the Rigidbody's own object is not a follower and becomes
    // dynamic unless the Rigidbody is kinematic.
    body.kind = controller                         ? K::Controller
                : !owner                           ? K::Static
                : owner->isKinematic() || follower ? K::Kinematic
                                                   : K::Dynamic;
    if (body.kind == K::Kinematic || body.kind == K::Dynamic) {
        // Bullet treats zero mass as immovable by forces, which is what a kinematic body needs;
        // inertia is worked out just for a positive mass.
        float mass = body.kind == K::Dynamic ? owner->mass() : 0.0f;
        btVector3 inertia(0, 0, 0);
        if (mass > 0.0f) body.shape->calculateLocalInertia(mass, inertia);
        // No motion state is given, so poses are set and read directly on the body by refreshPose
        // and writeBackPoses.
        btRigidBody::btRigidBodyConstructionInfo info(mass, nullptr, body.shape.get(), inertia);
        // Bullet's damping ends at 1: a drag of 0.2 is used as it is, a drag of 5 becomes 1.
        info.m_linearDamping = std::min(1.0f, owner->drag());
        auto rb = std::make_unique<btRigidBody>(info);
        if (body.kind == K::Kinematic) {
            rb->setCollisionFlags(rb->getCollisionFlags() | btCollisionObject::CF_KINEMATIC_OBJECT);
            // Game code may move a kinematic body at any time, so it must not fall asleep.
            rb->setActivationState(DISABLE_DEACTIVATION);
        } else {
            rb->setLinearVelocity(keptVelocity);
        }
        body.object = std::move(rb);
    } else {
        body.object = std::make_unique<btCollisionObject>();
        body.object->setCollisionShape(body.shape.get());
        body.object->setCollisionFlags(body.kind == K::Controller ? btCollisionObject::CF_KINEMATIC_OBJECT
                                                                  : btCollisionObject::CF_STATIC_OBJECT);
        if (body.kind == K::Controller) body.object->setActivationState(DISABLE_DEACTIVATION);
    }
    // The overlap is still detected, but the solver pushes nothing apart.
    if (body.trigger)
        body.object->setCollisionFlags(body.object->getCollisionFlags() |
                                       btCollisionObject::CF_NO_CONTACT_RESPONSE);
    body.object->setUserPointer(&body);
    // Forced, because the usual checks could call rebuild again, and because the object is not in
    // the broadphase yet. Adding it below computes its bounds from this pose.
    refreshPose(body, true);
    impl_->seenPoseChanges = UINT64_MAX;  // the next sync reads every pose again
    if (btRigidBody* rb = body.rigid()) {
        impl_->world.addRigidBody(rb);
        // Adding a dynamic body makes Bullet give it the world's gravity, so the body's own choice
        // has to be written afterwards.
        if (body.kind == K::Dynamic) rb->setGravity(owner->useGravity() ? toBt(gravity_) : btVector3(0, 0, 0));
    } else {
        impl_->world.addCollisionObject(body.object.get());
    }
}

// Copies a collider's transform into Bullet. Unforced, it first checks for a changed layer or
// scale, which need a rebuild that places the body itself, and then stops if the pose is
// unchanged. That last stop also keeps resting bodies asleep, since placing a dynamic body wakes
// it.
void PhysicsWorld::refreshPose(PhysicsBody& body, bool force) {
    if (body.shared) return;  // moved with its shared body (refreshSharedPose)
    Transform* t = body.collider->transform();
    Vector3 position = t->position();
    Quaternion rotation = t->rotation();
    int layer = body.collider->sceneObject()->layer();
    if (!force && layer != body.layer) {
        rebuild(body);  // a new layer changes the pairs: let the broadphase see it afresh
        return;
    }
    if (!force && !sameVector(t->lossyScale(), body.scale)) {
        rebuild(body);
        return;
    }
    if (!force && sameVector(position, body.position) && sameRotation(rotation, body.rotation)) return;
    body.position = position;
    body.rotation = rotation;
    Vector3 c = body.collider->shape().center;
    // The centre is scaled first and rotated second: centre (1, 0, 0) at scale (2, 1, 1), turned
    // half way round Y, gives (-2, 0, 0).
    body.centerOffset = rotation * Vector3{c.x * body.scale.x, c.y * body.scale.y, c.z * body.scale.z};
    btTransform pose(toBt(rotation), toBt(position + body.centerOffset));
    btRigidBody* rb = body.rigid();
    if (rb && body.kind == PhysicsBody::Kind::Kinematic && !force) {
        // Only the target pose: Bullet takes the kinematic body's velocity from the move since its last
        // step, so it pushes dynamic bodies with the speed game code moved it at.
        rb->setWorldTransform(pose);
    } else if (rb) {
        rb->setCenterOfMassTransform(pose);
        rb->activate(true);
    } else {
        body.object->setWorldTransform(pose);
        body.object->setInterpolationWorldTransform(pose);
    }
    // Refreshes the bounds at once, so a query made before the next step finds the collider in its
    // new place.
    if (!force) impl_->world.updateSingleAabb(body.object.get());
}

void PhysicsWorld::syncTransforms() {
    uint64_t poses = Transform::poseChangeCount(), layers = SceneObject::layerChangeCount();
    // Both counters standing still means nothing moved or changed layer since the last pass, so
    // the walk over all bodies is skipped.
    if (poses == impl_->seenPoseChanges && layers == impl_->seenLayerChanges) return;
    // By index: a rebuild keeps the body where it is.
    for (size_t i = 0; i < impl_->bodies.size(); ++i) {
        PhysicsBody& body = *impl_->bodies[i];
        if (!body.ref.alive()) continue;
        refreshPose(body, false);
    }
    // By index: building a shared body again may dissolve it.
    for (size_t i = 0; i < impl_->shared.size(); ++i) {
        SharedBody* shared = impl_->shared[i].get();
        refreshSharedPose(*shared);
        if (shared->dirty || !shared->owner.alive()) buildShared(*shared);
    }
    // Reading the poses cleaned the transforms: later moves count again.
    impl_->seenPoseChanges = Transform::poseChangeCount();
    impl_->seenLayerChanges = SceneObject::layerChangeCount();
}

void PhysicsWorld::writeBackPoses() {
    for (auto& shared : impl_->shared)
        writeBackShared(*shared);
    for (auto& body : impl_->bodies) {
        // Static, kinematic and controller bodies take their pose from the transform, so nothing
        // is written back for them.
        if (body->kind != PhysicsBody::Kind::Dynamic || body->shared || !body->ref.alive()) continue;
        const btTransform& pose = body->object->getWorldTransform();
        Quaternion rotation = fromBt(pose.getRotation());
        Vector3 c = body->collider->shape().center;
        Vector3 offset = rotation * Vector3{c.x * body->scale.x, c.y * body->scale.y, c.z * body->scale.z};
        // Reverses the offset refreshPose added: with an unrotated centre of (0, 1, 0) at scale 1,
        // a Bullet origin of (0, 5, 0) puts the object at (0, 4, 0).
        Vector3 position = fromBt(pose.getOrigin()) - offset;
        Transform* t = body->collider->transform();
        t->setPosition(position);
        t->setRotation(rotation);
        // What the transform reads back, so the next sync does not take it for a move by game code.
        body->position = t->position();
        body->rotation = t->rotation();
        body->centerOffset = offset;
    }
}

void PhysicsWorld::simulate(float dt) {
    // A zero or negative step does nothing at all: no transforms are picked up and no reports are
    // sent.
    if (dt <= 0.0f) return;
    syncTransforms();
    for (auto& body : impl_->bodies) {
        btRigidBody* rb = body->rigid();
        if (!rb) continue;
        // Contact reports give the velocities the bodies met with, not what the solver left.
        body->velocityBeforeStep = fromBt(rb->getLinearVelocity());
    }
    for (auto& shared : impl_->shared)
        shared->velocityBeforeStep = fromBt(shared->object->getLinearVelocity());
    // Zero substeps makes Bullet take exactly one step of length dt, with no time carried over to
    // the next call.
    impl_->world.stepSimulation(dt, 0, dt);
    // Poses are written before the reports go out, so receivers see the objects where the step
    // left them.
    writeBackPoses();
    reportContacts();
}

void PhysicsWorld::fixedStep() {
    // With no bodies left, pairs still marked as touching need one more step, so that their end is
    // reported.
    if (impl_->bodies.empty() && impl_->touching.empty()) return;
    simulate(engine_->time().fixedDeltaTime());
}

}  // namespace fern
