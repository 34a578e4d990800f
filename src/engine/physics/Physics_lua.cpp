/*
 * Exposes the physics module to Lua: the Physics table of queries and settings, the hit and
 * contact records, and the collider, Rigidbody and character controller classes. The static
 * functions look up the running engine's physics world on each call and keep no reference to it.
 * Optional Lua arguments arrive as std::optional and are replaced by defaults here before the C++
 * call. Registration goes through registerPhysicsBindings, which registers the component types and
 * then runs the three bind functions on one Lua state.
 */
#include <limits>
#include <memory>
#include <optional>
#include <vector>

#include "engine/core/Engine.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Transform.h"
#include "engine/lua/Class.h"
#include "engine/lua/EngineBindings.h"
#include "engine/physics/CharacterController.h"
#include "engine/physics/Collider.h"
#include "engine/physics/PhysicsBindings.h"
#include "engine/physics/PhysicsComponents.h"
#include "engine/physics/PhysicsLuaTypes.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/Rigidbody.h"

namespace fern::lua {

namespace {

// Fetches the world anew for each access, so a script that outlives one engine does not reach that
// engine's world. The member argument is the Lua name of what the script used, so keep it matching
// the binding it is passed from.
PhysicsWorld& physicsFor(const char* member) {
    return runningEngine(member).service<PhysicsWorld>();
}

// Maps the number a script passes: 1 ignores triggers and 2 includes them. Nothing, 0 or any other
// number leaves the choice to the world's queriesHitTriggers, so an unknown value is not an error.
QueryTriggerInteraction triggerRule(std::optional<int> value) {
    int v = value.value_or(0);
    return v == 1 ? QueryTriggerInteraction::Ignore
           : v == 2 ? QueryTriggerInteraction::Collide
                    : QueryTriggerInteraction::UseGlobal;
}

// An omitted length means an unlimited ray, the same default as the C++ raycast.
float lengthOr(std::optional<float> length) {
    return length.value_or(std::numeric_limits<float>::infinity());
}

// Argument order is part of the script interface: the shape or ray comes first, then the optional
// length or orientation, then the layer mask, then the trigger rule. An omitted mask means all
// layers.
void bindPhysicsQueries(lua_State* L) {
    Enum(L, "QueryTriggerInteraction")
        .value("UseGlobal", QueryTriggerInteraction::UseGlobal)
        .value("Ignore", QueryTriggerInteraction::Ignore)
        .value("Collide", QueryTriggerInteraction::Collide);
    using Hit = RaycastHitRecord;
    // The bound type wraps the engine's hit in its value member, so the getters read through it.
    // None has a setter, which makes a hit read-only for scripts. The transform getter tests the
    // collider reference first and answers null when it is empty.
    Class<Hit>(L, "RaycastHit")
        .property("point", [](const Hit& h) { return h.value.point; })
        .property("normal", [](const Hit& h) { return h.value.normal; })
        .property("distance", [](const Hit& h) { return h.value.distance; })
        .property("collider", [](const Hit& h) { return h.value.collider.get(); })
        .property("transform",
                  [](const Hit& h) { return h.value.collider ? h.value.collider->transform() : nullptr; });

    // Raycast answers the hit, or nil when the ray meets nothing.
    StaticClass<PhysicsWorld>(L, "Physics")
        .property(
            "gravity", [] { return physicsFor("Physics.gravity").gravity(); },
            [](Vector3 g) { physicsFor("Physics.gravity").setGravity(g); })
        .property(
            "queriesHitTriggers", [] { return physicsFor("Physics.queriesHitTriggers").queriesHitTriggers; },
            [](bool on) { physicsFor("Physics.queriesHitTriggers").queriesHitTriggers = on; })
        .function("IgnoreLayerCollision",
                  [](int a, int b, std::optional<bool> ignore) {
                      // Leaving out the third argument ignores the pair: IgnoreLayerCollision(8,
                      // 9) stops the two layers from meeting, and passing false as the third
                      // argument lets them meet again.
                      physicsFor("Physics.IgnoreLayerCollision").ignoreLayerCollision(a, b, ignore.value_or(true));
                  })
        .function("GetIgnoreLayerCollision",
                  [](int a, int b) { return physicsFor("Physics.GetIgnoreLayerCollision").getIgnoreLayerCollision(a, b); })
        .function("Raycast",
                  [](Vector3 origin, Vector3 direction, std::optional<float> length, std::optional<int> mask,
                     std::optional<int> triggers) -> std::optional<RaycastHit> {
                      RaycastHit hit;
                      // The hit is returned only if the world reports one, so a script never
                      // receives the unfilled record.
                      if (!physicsFor("Physics.Raycast")
                               .raycast(origin, direction, hit, lengthOr(length), mask.value_or(kAllLayers),
                                        triggerRule(triggers)))
                          return std::nullopt;
                      return hit;
                  })
        .function("RaycastAll",
                  [](Vector3 origin, Vector3 direction, std::optional<float> length, std::optional<int> mask,
                     std::optional<int> triggers) {
                      // The list comes nearest first with one entry per collider, and is empty
                      // rather than nil when nothing is hit.
                      return physicsFor("Physics.RaycastAll")
                          .raycastAll(origin, direction, lengthOr(length), mask.value_or(kAllLayers),
                                      triggerRule(triggers));
                  })
        .function("OverlapSphere",
                  [](Vector3 center, float radius, std::optional<int> mask, std::optional<int> triggers) {
                      // Colliders come in the order they joined the world, not by distance, so a
                      // script that wants the closest one has to compare them itself.
                      return physicsFor("Physics.OverlapSphere")
                          .overlapSphere(center, radius, mask.value_or(kAllLayers), triggerRule(triggers));
                  })
        .function("OverlapBox",
                  [](Vector3 center, Vector3 halfExtents, std::optional<Quaternion> orientation,
                     std::optional<int> mask, std::optional<int> triggers) {
                      // The second argument is half the box's size: (1, 1, 1) covers a cube with
                      // sides of 2. Without an orientation the box is aligned to the world's axes.
                      return physicsFor("Physics.OverlapBox")
                          .overlapBox(center, halfExtents, orientation.value_or(Quaternion::identity()),
                                      mask.value_or(kAllLayers), triggerRule(triggers));
                  })
        .function("OverlapCapsule",
                  [](Vector3 p0, Vector3 p1, float radius, std::optional<int> mask, std::optional<int> triggers) {
                      // The two points are the centres of the end spheres, not the tips: (0, 0.5,
                      // 0) and (0, 1.5, 0) with radius 0.5 cover heights 0 to 2.
                      return physicsFor("Physics.OverlapCapsule")
                          .overlapCapsule(p0, p1, radius, mask.value_or(kAllLayers), triggerRule(triggers));
                  })
        .function("CheckSphere",
                  [](Vector3 center, float radius, std::optional<int> mask, std::optional<int> triggers) {
                      // The Check functions take the same arguments as their Overlap counterparts
                      // but answer a boolean and stop at the first collider found, which suits a
                      // script that needs no list.
                      return physicsFor("Physics.CheckSphere")
                          .checkSphere(center, radius, mask.value_or(kAllLayers), triggerRule(triggers));
                  })
        .function("CheckBox",
                  [](Vector3 center, Vector3 halfExtents, std::optional<Quaternion> orientation,
                     std::optional<int> mask, std::optional<int> triggers) {
                      // Uses half extents and the identity orientation by default, as OverlapBox
                      // does, so the same arguments describe the same box.
                      return physicsFor("Physics.CheckBox")
                          .checkBox(center, halfExtents, orientation.value_or(Quaternion::identity()),
                                    mask.value_or(kAllLayers), triggerRule(triggers));
                  })
        .function("CheckCapsule",
                  [](Vector3 p0, Vector3 p1, float radius, std::optional<int> mask, std::optional<int> triggers) {
                      return physicsFor("Physics.CheckCapsule")
                          .checkCapsule(p0, p1, radius, mask.value_or(kAllLayers), triggerRule(triggers));
                  });
}

// Binds what a contact report carries. Both classes have constructors, so a script can build a
// report by hand; their properties have no setters, and a Collision gains contacts through
// AddContact.
void bindContactRecords(lua_State* L) {
    using Point = ContactPointRecord;
    Class<Point>(L, "ContactPoint")
        .constructor([](Vector3 point, Vector3 normal, std::optional<float> separation) {
            // A point made by a script sets neither collider, so thisCollider and otherCollider
            // keep their initial values. An omitted separation is 0, meaning the surfaces just
            // touch.
            ContactPoint p;
            p.point = point;
            p.normal = normal;
            p.separation = separation.value_or(0.0f);
            return std::make_unique<Point>(p);
        })
        .property("point", [](const Point& p) { return p.value.point; })
        .property("normal", [](const Point& p) { return p.value.normal; })
        .property("separation", [](const Point& p) { return p.value.separation; })
        .property("thisCollider", [](const Point& p) { return p.value.thisCollider.get(); })
        .property("otherCollider", [](const Point& p) { return p.value.otherCollider.get(); });

    // Reports are made by the physics step; scripts and tests make their own to drive the receivers.
    Class<Collision>(L, "Collision")
        .constructor([](SceneObject* other, std::optional<Vector3> impulse) {
            // An omitted impulse becomes the zero vector. The new report starts without contacts
            // unless the constructor adds some, so a script that needs them calls AddContact.
            return std::make_unique<Collision>(other, impulse.value_or(Vector3{}));
        })
        .property("gameObject", [](const Collision& c) { return c.gameObject.get(); })
        .property("collider", [](const Collision& c) { return c.collider.get(); })
        .property("impulse", [](const Collision& c) { return c.impulse; })
        .property("relativeVelocity", [](const Collision& c) { return c.relativeVelocity; })
        .property("contactCount", [](const Collision& c) { return static_cast<int>(c.contacts.size()); })
        .property("contacts", [](const Collision& c) { return c.contacts; })
        .method("GetContact",
                [](const Collision& c, int index) -> std::optional<ContactPoint> {
                    // Indices start at 0, unlike Lua's own tables: with two contacts, 0 and 1 are
                    // valid, while -1 and 2 answer nil.
                    if (index < 0 || static_cast<size_t>(index) >= c.contacts.size()) return std::nullopt;
                    return c.contacts[static_cast<size_t>(index)];
                })
        .method("AddContact", [](Collision& c, Vector3 point, Vector3 normal, std::optional<float> separation) {
            // Appends to the report itself, so contactCount rises by one. The contacts property
            // returns a copy of the list, and changing that copy would not reach the report.
            ContactPoint p;
            p.point = point;
            p.normal = normal;
            p.separation = separation.value_or(0.0f);
            c.contacts.push_back(p);
        });
}

void bindColliders(lua_State* L) {
    // Holds what the shapes share and is named as the base by the three shape classes and
    // CharacterController below. The attached Rigidbody has no setter, since it follows from where
    // the collider sits in the scene.
    Class<Collider>(L, "Collider")
        .base<Component>()
        .property("isTrigger", &Collider::isTrigger, &Collider::setIsTrigger)
        .property("center", &Collider::center, &Collider::setCenter)
        .property("attachedRigidbody", &Collider::attachedRigidbody);
    Class<BoxCollider>(L, "BoxCollider").base<Collider>().property("size", &BoxCollider::size, &BoxCollider::setSize);
    // The radius is the unscaled one; makeShape multiplies it by the largest scale component, so
    // the sphere in the world may be bigger than the number a script reads.
    Class<SphereCollider>(L, "SphereCollider")
        .base<Collider>()
        .property("radius", &SphereCollider::radius, &SphereCollider::setRadius);
    // Height counts the round ends: height 2 with radius 0.5 has a straight part of 1. Direction 0
    // lies along X and 2 along Z, while other values are built along Y by makeShape.
    Class<CapsuleCollider>(L, "CapsuleCollider")
        .base<Collider>()
        .property("radius", &CapsuleCollider::radius, &CapsuleCollider::setRadius)
        .property("height", &CapsuleCollider::height, &CapsuleCollider::setHeight)
        .property("direction", &CapsuleCollider::direction, &CapsuleCollider::setDirection);
    // Property writes go through the component's setters rather than to bare fields. A drag above
    // 1 acts like 1 once it reaches Bullet, because rebuild caps the damping.
    Class<Rigidbody>(L, "Rigidbody")
        .base<Component>()
        .property("mass", &Rigidbody::mass, &Rigidbody::setMass)
        .property("isKinematic", &Rigidbody::isKinematic, &Rigidbody::setIsKinematic)
        .property("useGravity", &Rigidbody::useGravity, &Rigidbody::setUseGravity)
        .property("drag", &Rigidbody::drag, &Rigidbody::setDrag)
        .property("velocity", &Rigidbody::velocity, &Rigidbody::setVelocity)
        .method("MovePosition", &Rigidbody::movePosition);
    // Radius and height go through setters, whereas the entries bound with field are written
    // straight into the member and no setter runs. Grounded state, velocity and collision flags
    // are results and so have no setter. The flags, also returned by Move, are cast to a plain
    // integer so that scripts can test their bits.
    Class<CharacterController>(L, "CharacterController")
        .base<Collider>()
        .property("radius", &CharacterController::radius, &CharacterController::setRadius)
        .property("height", &CharacterController::height, &CharacterController::setHeight)
        .field("slopeLimit", &CharacterController::slopeLimit)
        .field("stepOffset", &CharacterController::stepOffset)
        .field("skinWidth", &CharacterController::skinWidth)
        .field("minMoveDistance", &CharacterController::minMoveDistance)
        .property("isGrounded", &CharacterController::isGrounded)
        .property("velocity", &CharacterController::velocity)
        .property("collisionFlags", [](const CharacterController& c) { return static_cast<int>(c.collisionFlags()); })
        .method("Move", [](CharacterController& c, Vector3 motion) { return static_cast<int>(c.move(motion)); })
        .method("SimpleMove", &CharacterController::simpleMove);
}

}  // namespace

// Entry point for setting up one Lua state. The component types are registered first, by a call
// that takes no Lua state; the three calls after it fill the given state. Within bindColliders a
// base class is bound before the classes derived from it, an order to keep when adding a collider
// type.
void registerPhysicsBindings(lua_State* L) {
    registerPhysicsComponents();
    bindPhysicsQueries(L);
    bindContactRecords(L);
    bindColliders(L);
}

}  // namespace fern::lua
