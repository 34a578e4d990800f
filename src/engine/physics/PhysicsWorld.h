#pragma once

#include <array>
#include <cstdint>
#include <limits>
#include <memory>
#include <vector>

#include "engine/core/EngineService.h"
#include "engine/math/Quaternion.h"
#include "engine/math/Vector3.h"
#include "engine/physics/LayerCollisionMatrix.h"
#include "engine/physics/RaycastHit.h"

namespace fern {

class CharacterController;
class Collider;
class Engine;
class Rigidbody;
struct PhysicsBody;
struct SharedBody;

// The physics of one engine: every enabled collider, body and character controller, simulated once per fixed
// step of the frame loop (after the components' fixedUpdate), then the contact and trigger reports of that
// step delivered to the components of the objects involved (see PhysicsMessages). Queries (rays, overlaps)
// see the world as of the last step plus every collider moved since: moved transforms are picked up before
// each query and each step.
//
// Bodies: a collider alone is static; the solid colliders of a Rigidbody's object and of its children (up to
// a child with a Rigidbody of its own) make one body, and triggers among them follow it.
//
// Layers: two colliders meet unless their layers' pair is switched off in the collision matrix, which starts
// from the "ignoreCollisions" pairs of the application's Data/layers.json. Contacts are
// reported for pairs with a dynamic body; trigger reports need a body or a character controller on one side.
class PhysicsWorld : public EngineService {
public:
    explicit PhysicsWorld(Engine& engine);
    ~PhysicsWorld() override;
    PhysicsWorld(const PhysicsWorld&) = delete;
    PhysicsWorld& operator=(const PhysicsWorld&) = delete;

    // The running engine's physics (made on first use); null without a running engine.
    static PhysicsWorld* current();

    Vector3 gravity() const { return gravity_; }
    void setGravity(Vector3 gravity);
    // Whether queries that ask UseGlobal see triggers (default true).
    bool queriesHitTriggers = true;

    void ignoreLayerCollision(int layerA, int layerB, bool ignore = true);
    bool getIgnoreLayerCollision(int layerA, int layerB) const;
    bool layersCollide(int layerA, int layerB) const;

    // The first collider along the ray within maxDistance, on a layer of layerMask. The direction need not
    // be unit length; a zero direction hits nothing.
    bool raycast(Vector3 origin, Vector3 direction, RaycastHit& hit,
                 float maxDistance = std::numeric_limits<float>::infinity(), int layerMask = kAllLayers,
                 QueryTriggerInteraction triggers = QueryTriggerInteraction::UseGlobal);
    // Every collider along the ray, nearest first (one hit per collider).
    std::vector<RaycastHit> raycastAll(Vector3 origin, Vector3 direction,
                                       float maxDistance = std::numeric_limits<float>::infinity(),
                                       int layerMask = kAllLayers,
                                       QueryTriggerInteraction triggers = QueryTriggerInteraction::UseGlobal);

    // The colliders touching or inside the shape, in the order they joined the world.
    std::vector<Collider*> overlapSphere(Vector3 center, float radius, int layerMask = kAllLayers,
                                         QueryTriggerInteraction triggers = QueryTriggerInteraction::UseGlobal);
    std::vector<Collider*> overlapBox(Vector3 center, Vector3 halfExtents,
                                      Quaternion orientation = Quaternion::identity(), int layerMask = kAllLayers,
                                      QueryTriggerInteraction triggers = QueryTriggerInteraction::UseGlobal);
    // A capsule between the centres of its two end spheres.
    std::vector<Collider*> overlapCapsule(Vector3 point0, Vector3 point1, float radius, int layerMask = kAllLayers,
                                          QueryTriggerInteraction triggers = QueryTriggerInteraction::UseGlobal);
    // Whether anything overlaps (stops at the first collider found).
    bool checkSphere(Vector3 center, float radius, int layerMask = kAllLayers,
                     QueryTriggerInteraction triggers = QueryTriggerInteraction::UseGlobal);
    bool checkBox(Vector3 center, Vector3 halfExtents, Quaternion orientation = Quaternion::identity(),
                  int layerMask = kAllLayers, QueryTriggerInteraction triggers = QueryTriggerInteraction::UseGlobal);
    bool checkCapsule(Vector3 point0, Vector3 point1, float radius, int layerMask = kAllLayers,
                      QueryTriggerInteraction triggers = QueryTriggerInteraction::UseGlobal);

    // One simulation step of dt seconds, then its reports. The engine calls it with the fixed time step.
    void simulate(float dt);
    void fixedStep() override;
    const char* profileName() const override { return "physics"; }

    // Picks up colliders whose transforms moved since the last step or query.
    void syncTransforms();

    // Called by the components (physics internals).
    void addCollider(Collider& collider);
    void removeCollider(Collider& collider);
    void colliderChanged(Collider& collider);
    void bodyChanged(Rigidbody& body);
    Vector3 bodyVelocity(const Rigidbody& body) const;
    void setBodyVelocity(Rigidbody& body, Vector3 velocity);
    void addController(CharacterController& controller);
    void removeController(CharacterController& controller);
    uint8_t moveController(CharacterController& controller, Vector3 motion, bool& grounded);

    struct Impl;
    // The Bullet side, for the physics module's own internals and the benchmark against raw Bullet.
    Impl& impl() { return *impl_; }

private:
    void rebuild(PhysicsBody& body);
    void refreshPose(PhysicsBody& body, bool force);
    void writeBackPoses();
    void reportContacts();
    PhysicsBody* bodyOfCollider(Collider& collider) const;
    // Bodies of several colliders (SharedBody.cpp).
    std::vector<PhysicsBody*> solidPartsOf(Rigidbody& owner) const;
    bool formsSharedBody(Rigidbody& owner, const std::vector<PhysicsBody*>& parts) const;
    SharedBody* sharedBodyOf(const Rigidbody& owner) const;
    void joinShared(PhysicsBody& body, Rigidbody& owner);
    void leaveShared(PhysicsBody& body);
    void buildShared(SharedBody& shared);
    void dissolveShared(SharedBody& shared);
    void refreshSharedPose(SharedBody& shared);
    void writeBackShared(SharedBody& shared);

    Engine* engine_;
    std::unique_ptr<Impl> impl_;
    Vector3 gravity_{0.0f, -9.81f, 0.0f};
    LayerCollisionMatrix matrix_;
};

}  // namespace fern
