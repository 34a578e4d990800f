// Bodies made of several colliders: the solid colliders of a Rigidbody's object and of its children share one
// Bullet rigid body with a compound shape, so they move as one piece with one mass.
#include <algorithm>
#include <cmath>
#include <numbers>

#include "engine/core/SceneObject.h"
#include "engine/core/Transform.h"
#include "engine/physics/CharacterController.h"
#include "engine/physics/PhysicsBody.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/Rigidbody.h"

namespace fern {

namespace {

// The volume of a collider's shape at its scale, which spreads the body's mass over its parts.
float volumeOf(const ColliderShape& s, Vector3 scale) {
    // Mirrored objects have negative scales; absolute values keep the volumes, and so the mass
    // shares, from turning negative.
    Vector3 a{std::fabs(scale.x), std::fabs(scale.y), std::fabs(scale.z)};
    constexpr float pi = std::numbers::pi_v<float>;
    switch (s.kind) {
        case ColliderShape::Kind::Box:
            return s.size.x * a.x * s.size.y * a.y * s.size.z * a.z;
        case ColliderShape::Kind::Sphere: {
            // A sphere stays round under uneven scale, so the largest axis counts: radius 0.5 at
            // scale (1, 2, 1) gives r = 1.
            float r = s.radius * std::max({a.x, a.y, a.z});
            return 4.0f / 3.0f * pi * r * r * r;
        }
        case ColliderShape::Kind::Capsule:
            break;
    }
    // Direction 0 is x, 2 is z and the rest y. Length follows the scale along that axis, the
    // radius the larger of the other two.
    float axis = s.direction == 0 ? a.x : s.direction == 2 ? a.z : a.y;
    float across = s.direction == 0   ? std::max(a.y, a.z)
                   : s.direction == 2 ? std::max(a.x, a.y)
                                      : std::max(a.x, a.z);
    float r = s.radius * across;
    // The height includes both round ends: height 2 with r = 0.5 leaves a straight part of 1. A
    // height below 2r leaves 0, and the capsule counts as a sphere.
    float straight = std::max(0.0f, s.height * axis - 2.0f * r);
    return pi * r * r * straight + 4.0f / 3.0f * pi * r * r * r;
}

// Collects local poses from the part up to the owner, leaving the owner's own out. Moving the
// owner therefore does not alter the chain, while moving the part or an object between them does.
// It is empty for a collider on the owner's object.
std::vector<PhysicsBody::LocalPose> chainBetween(Transform* part, const Transform* owner) {
    std::vector<PhysicsBody::LocalPose> chain;
    for (Transform* t = part; t && t != owner; t = t->parent())
        chain.push_back({t->localPosition(), t->localRotation(), t->localScale()});
    return chain;
}

// Compares exactly, with no tolerance; a different length means the part now sits at another depth
// below the owner.
bool sameChain(const std::vector<PhysicsBody::LocalPose>& a, const std::vector<PhysicsBody::LocalPose>& b) {
    if (a.size() != b.size()) return false;
    for (size_t i = 0; i < a.size(); ++i) {
        if (!(a[i].position == b[i].position) || a[i].rotation != b[i].rotation ||
            !(a[i].scale == b[i].scale))
            return false;
    }
    return true;
}

}  // namespace

// Gathers the colliders that belong in the owner's compound. Asking for the attached Rigidbody
// keeps out colliders below the owner that answer to a different one.
std::vector<PhysicsBody*> PhysicsWorld::solidPartsOf(Rigidbody& owner) const {
    std::vector<PhysicsBody*> parts;
    SceneObject* object = owner.sceneObject();
    if (!object) return parts;
    for (Component* c : object->getComponentsInChildren(Collider::staticType(), true)) {
        auto& collider = static_cast<Collider&>(*c);
        if (collider.isTrigger() || collider.isA<CharacterController>()) continue;
        PhysicsBody* body = bodyOfCollider(collider);
        if (!body || !body->ref.alive() || collider.attachedRigidbody() != &owner) continue;
        parts.push_back(body);
    }
    // Ordering by serial makes the child order of the compound independent of the order in which
    // the hierarchy lists the colliders.
    std::sort(parts.begin(), parts.end(),
              [](const PhysicsBody* a, const PhysicsBody* b) { return a->serial < b->serial; });
    return parts;
}

// One collider on the owner's own object needs no compound. One on a child does, because its pose
// differs from that of the object the body moves.
bool PhysicsWorld::formsSharedBody(Rigidbody& owner, const std::vector<PhysicsBody*>& parts) const {
    return parts.size() >= 2 ||
           (parts.size() == 1 && parts[0]->collider->sceneObject() != owner.sceneObject());
}

SharedBody* PhysicsWorld::sharedBodyOf(const Rigidbody& owner) const {
    for (auto& shared : impl_->shared)
        if (shared->owner.get() == &owner) return shared.get();
    return nullptr;
}

// Puts the collider's body under the owner's shared body, creating that on first use. A body
// belongs to one shared body at a time, so another owner's is left first.
void PhysicsWorld::joinShared(PhysicsBody& body, Rigidbody& owner) {
    if (body.shared && body.shared->owner.get() != &owner) leaveShared(body);
    SharedBody* shared = sharedBodyOf(owner);
    if (!shared) {
        impl_->shared.push_back(std::make_unique<SharedBody>());
        shared = impl_->shared.back().get();
        shared->owner = &owner;
    }
    // Its own collision object would collide alongside the compound. It leaves the world before it
    // is destroyed, because Bullet keeps a raw pointer to it.
    if (body.object) {
        impl_->world.removeCollisionObject(body.object.get());
        body.object.reset();
    }
    buildShared(*shared);
}

void PhysicsWorld::leaveShared(PhysicsBody& body) {
    SharedBody* shared = body.shared;
    if (!shared) return;
    // With the link cleared first, buildShared() does not count this body among the leaving parts
    // and does not call rebuild() for it. If the collider still qualifies as a part, buildShared()
    // links it again.
    body.shared = nullptr;
    body.part = -1;
    buildShared(*shared);
}

// Destroys the shared body, so the reference passed in is dead afterwards. The parts are copied
// out first, since their list goes with it.
void PhysicsWorld::dissolveShared(SharedBody& shared) {
    if (shared.object) impl_->world.removeRigidBody(shared.object.get());
    std::vector<PhysicsBody*> former;
    for (PhysicsBody* part : shared.parts) {
        if (part->shared != &shared) continue;
        part->shared = nullptr;
        part->part = -1;
        former.push_back(part);
    }
    std::erase_if(impl_->shared, [&](const std::unique_ptr<SharedBody>& s) { return s.get() == &shared; });
    // Back to bodies of their own (or into another shared body).
    for (PhysicsBody* part : former)
        rebuild(*part);
}

// Makes the compound and its rigid body afresh from the owner's present colliders. It may dissolve
// the shared body instead, so callers must not use the reference after it returns.
void PhysicsWorld::buildShared(SharedBody& shared) {
    Rigidbody* owner = shared.owner.alive() ? shared.owner.get() : nullptr;
    std::vector<PhysicsBody*> parts = owner ? solidPartsOf(*owner) : std::vector<PhysicsBody*>{};
    if (!owner || !formsSharedBody(*owner, parts)) {
        dissolveShared(shared);
        return;
    }
    // A rebuild replaces the Bullet body, so its motion is saved here; otherwise adding a collider
    // to a falling object would stop it in mid-air.
    btVector3 keptVelocity(0, 0, 0), keptSpin(0, 0, 0);
    if (shared.object) {
        keptVelocity = shared.object->getLinearVelocity();
        keptSpin = shared.object->getAngularVelocity();
        impl_->world.removeRigidBody(shared.object.get());
    }
    // Parts that are no longer this body's become bodies of their own again.
    std::vector<PhysicsBody*> leaving;
    for (PhysicsBody* old : shared.parts)
        if (old->shared == &shared && std::find(parts.begin(), parts.end(), old) == parts.end())
            leaving.push_back(old);
    // Links are cut now, but rebuild() waits until the end, when this shared body is complete
    // again.
    for (PhysicsBody* old : leaving) {
        old->shared = nullptr;
        old->part = -1;
    }

    using K = PhysicsBody::Kind;
    shared.kind = owner->isKinematic() ? K::Kinematic : K::Dynamic;
    Transform* ot = owner->transform();
    shared.position = ot->position();
    shared.rotation = ot->rotation();
    Quaternion toOwner = shared.rotation.inverse();
    auto compound = std::make_unique<btCompoundShape>(true, static_cast<int>(parts.size()));
    std::vector<btScalar> volumes;
    float totalVolume = 0.0f;
    for (size_t i = 0; i < parts.size(); ++i) {
        PhysicsBody& p = *parts[i];
        Collider& c = *p.collider;
        Transform* t = c.transform();
        p.shared = &shared;
        p.part = static_cast<int>(i);
        p.kind = shared.kind;
        p.trigger = false;
        p.layer = c.sceneObject()->layer();
        p.scale = t->lossyScale();
        p.shape = makeShape(c.shape(), p.scale);
        p.shape->setUserPointer(&p);
        p.position = t->position();
        p.rotation = t->rotation();
        Vector3 center = c.shape().center;
        // The collider's centre is given in its local space; scaling and then rotating it turns it
        // into a world offset from the part's position.
        p.centerOffset =
            p.rotation * Vector3{center.x * p.scale.x, center.y * p.scale.y, center.z * p.scale.z};
        // The part's pose as seen from the owner. With an unrotated owner at (10, 0, 0), a part at
        // (12, 0, 0) and an offset of (0, 1, 0), its origin is (2, 1, 0).
        p.partPose = btTransform(toBt(toOwner * p.rotation),
                                 toBt(toOwner * (p.position + p.centerOffset - shared.position)));
        p.chainToOwner = chainBetween(t, ot);
        compound->addChildShape(p.partPose, p.shape.get());
        volumes.push_back(volumeOf(c.shape(), p.scale));
        totalVolume += volumes.back();
    }
    shared.parts = std::move(parts);

    // Bullet takes zero mass to mean that forces do not move the body, which is what a kinematic
    // one needs.
    float mass = shared.kind == K::Dynamic ? owner->mass() : 0.0f;
    btVector3 inertia(0, 0, 0);
    shared.principal.setIdentity();
    if (mass > 0.0f) {
        // Mass is shared by volume: 10 over volumes 1 and 3 gives 2.5 and 7.5. If the volumes add
        // up to zero, each part gets an equal share, which avoids dividing by zero.
        std::vector<btScalar> masses;
        for (btScalar v : volumes)
            masses.push_back(totalVolume > 0.0f ? mass * v / totalVolume
                                                : mass / static_cast<float>(volumes.size()));
        // The body turns about its centre of mass: the parts are placed around it.
        compound->calculatePrincipalAxisTransform(masses.data(), shared.principal, inertia);
        // Moving the children by the inverse puts the compound's origin at the centre of mass
        // without shifting them in the world. From here on the Bullet pose is the owner's pose
        // times principal, and each conversion must account for that.
        btTransform toPrincipal = shared.principal.inverse();
        for (int i = 0; i < compound->getNumChildShapes(); ++i)
            compound->updateChildTransform(i, toPrincipal * shared.parts[static_cast<size_t>(i)]->partPose,
                                           false);
        // The loop passes false to put off the bounds, so they are worked out once for all the
        // children.
        compound->recalculateLocalAabb();
    }
    shared.shape = std::move(compound);

    // There is no motion state: refreshSharedPose() carries poses into Bullet and
    // writeBackShared() carries them out.
    btRigidBody::btRigidBodyConstructionInfo info(mass, nullptr, shared.shape.get(), inertia);
    info.m_linearDamping = std::min(1.0f, owner->drag());
    shared.object = std::make_unique<btRigidBody>(info);
    btRigidBody& rb = *shared.object;
    if (shared.kind == K::Kinematic) {
        rb.setCollisionFlags(rb.getCollisionFlags() | btCollisionObject::CF_KINEMATIC_OBJECT);
        // A sleeping kinematic body would stop pushing what it touches, so it is kept awake.
        rb.setActivationState(DISABLE_DEACTIVATION);
    } else {
        rb.setLinearVelocity(keptVelocity);
        rb.setAngularVelocity(keptSpin);
    }
    rb.setUserPointer(&shared);
    rb.setUserIndex(kSharedBodyTag);
    rb.setCenterOfMassTransform(btTransform(toBt(shared.rotation), toBt(shared.position)) * shared.principal);
    impl_->world.addRigidBody(&rb);
    // Adding a dynamic body gives it the world's gravity, so the body's own choice has to be set
    // after that call.
    if (shared.kind == K::Dynamic) rb.setGravity(owner->useGravity() ? toBt(gravity_) : btVector3(0, 0, 0));
    shared.dirty = false;
    impl_->seenPoseChanges = UINT64_MAX;  // the next sync reads every pose again

    for (PhysicsBody* old : leaving)
        rebuild(*old);
}

// A part's own pose changes only mark its body for building again; moves of the body's object move the body.
void PhysicsWorld::refreshSharedPose(SharedBody& shared) {
    Rigidbody* owner = shared.owner.alive() ? shared.owner.get() : nullptr;
    if (!owner) return;
    for (PhysicsBody* p : shared.parts) {
        if (!p->ref.alive()) continue;
        Transform* t = p->collider->transform();
        p->layer =
            p->collider->sceneObject()->layer();  // parts meet by their own layers, checked pair by pair
        // Scale or a pose inside the chain is baked into the compound, so a change there needs a
        // rebuild and not just a move.
        if (!(t->lossyScale() == p->scale) ||
            !sameChain(chainBetween(t, owner->transform()), p->chainToOwner))
            shared.dirty = true;
    }
    if (shared.dirty) return;
    Transform* ot = owner->transform();
    Vector3 position = ot->position();
    Quaternion rotation = ot->rotation();
    // Equal poses mean nobody moved the owner since the last sync or write-back. Going on would
    // needlessly wake a resting body.
    if (position == shared.position && rotation == shared.rotation) return;
    shared.position = position;
    shared.rotation = rotation;
    btTransform pose = btTransform(toBt(rotation), toBt(position)) * shared.principal;
    btRigidBody& rb = *shared.object;
    if (shared.kind == PhysicsBody::Kind::Kinematic) {
        rb.setWorldTransform(pose);
    } else {
        rb.setCenterOfMassTransform(pose);
        // A sleeping body is not simulated, so one that was moved is woken to fall or collide from
        // its new place.
        rb.activate(true);
    }
    impl_->world.updateSingleAabb(&rb);
}

// Copies the simulated pose to the owner's transform after a step. Kinematic bodies are skipped,
// since their transform is the source of the pose.
void PhysicsWorld::writeBackShared(SharedBody& shared) {
    Rigidbody* owner = shared.owner.alive() ? shared.owner.get() : nullptr;
    if (!owner || shared.kind != PhysicsBody::Kind::Dynamic) return;
    // Takes the centre-of-mass shift off again, the reverse of the product used when the body was
    // placed.
    btTransform pose = shared.object->getWorldTransform() * shared.principal.inverse();
    Transform* t = owner->transform();
    t->setPosition(fromBt(pose.getOrigin()));
    t->setRotation(fromBt(pose.getRotation()));
    // Stores what the transform returns, not what was written, because rounding through a parent
    // may change it. refreshSharedPose() would otherwise mistake the difference for a move by a
    // script.
    shared.position = t->position();
    shared.rotation = t->rotation();
    // The parts follow as children of the owner, so only their cached world poses need renewing.
    for (PhysicsBody* p : shared.parts) {
        Transform* pt = p->collider->transform();
        p->position = pt->position();
        p->rotation = pt->rotation();
    }
}

}  // namespace fern
