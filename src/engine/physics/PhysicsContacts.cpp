#include <map>
#include <utility>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/SceneObject.h"
#include "engine/physics/Collision.h"
#include "engine/physics/PhysicsBody.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/Rigidbody.h"

namespace fern {

namespace {

// Bullet keeps contact points a little before the surfaces meet (and its solver already acts on them);
// closer than this counts as touching, like a contact offset.
constexpr float kTouchDistance = 0.04f;

enum class ContactPhase { Enter, Stay, Exit };

// One report of the step, kept with weak references: a script answering an earlier report may destroy
// anything.
struct ContactEvent {
    ContactPhase phase;
    bool trigger;
    Ref<Collider> a, b;
    Ref<SceneObject> objectA, objectB;
    Vector3 impulseOnA;
    Vector3 velocityOfAFromB;
    std::vector<ContactPoint> contactsForA;
    // The objects of the bodies the colliders belong to, when those are other objects (see bodyObjectOf).
    Ref<SceneObject> bodyObjectA, bodyObjectB;
};

// The components of `object` that listen, by weak reference (the list may change during the calls).
std::vector<Ref<Component>> listenersOf(SceneObject* object) {
    std::vector<Ref<Component>> out;
    for (Component* c : object->getComponents(Component::staticType()))
        if (dynamic_cast<PhysicsMessages*>(c)) out.emplace_back(c);
    return out;
}

// Reports go to the object of `self`, as long as that object lives: the collider itself may be gone already
// (destroyed or disabled while touching), which ends its pairs.
void deliverTo(const Ref<Collider>& self, const Ref<SceneObject>& selfObject, const Ref<Collider>& other,
               const Ref<SceneObject>& otherObject, const ContactEvent& e, bool flipped) {
    if (!selfObject.alive()) return;
    // A begin or a stay needs both colliders; an earlier report of this step may have destroyed one.
    if (e.phase != ContactPhase::Exit && (!self.alive() || !other.alive())) return;
    SceneObject* object = selfObject.get();
    Collision report;
    if (!e.trigger) {
        report.gameObject = otherObject.alive() ? otherObject.get() : nullptr;
        report.collider = other.alive() ? other : Ref<Collider>();
        report.impulse = flipped ? -e.impulseOnA : e.impulseOnA;
        report.relativeVelocity = flipped ? -e.velocityOfAFromB : e.velocityOfAFromB;
        report.contacts = e.contactsForA;
        if (flipped) {
            for (ContactPoint& p : report.contacts) {
                p.normal = -p.normal;
                std::swap(p.thisCollider, p.otherCollider);
            }
        }
    }
    bool selfGone = !self.alive();
    for (const Ref<Component>& listener : listenersOf(object)) {
        if (!listener.alive() || !selfObject.alive()) continue;
        // A collider destroyed by an earlier listener of this report ends what remains of it (a begin or stay
        // needs both sides; the end reaches the remaining side at the next step).
        if (!selfGone && !self.alive()) continue;
        if (e.phase != ContactPhase::Exit && !other.alive()) continue;
        auto* messages = dynamic_cast<PhysicsMessages*>(listener.get());
        if (e.trigger) {
            Collider* o = other.alive() ? other.get() : nullptr;
            if (e.phase == ContactPhase::Enter) messages->onTriggerEnter(o);
            else if (e.phase == ContactPhase::Stay) messages->onTriggerStay(o);
            else messages->onTriggerExit(o);
        } else if (e.phase == ContactPhase::Enter) {
            messages->onCollisionEnter(report);
        } else if (e.phase == ContactPhase::Stay) {
            messages->onCollisionStay(report);
        } else {
            messages->onCollisionExit(report);
        }
    }
}

Vector3 velocityOf(const PhysicsBody& body) {
    if (body.shared) return body.shared->velocityBeforeStep;
    return body.rigid() ? body.velocityBeforeStep : Vector3{};
}

// Where a collider's reports also go when its body sits on another object (a part or trigger on a child).
Ref<SceneObject> bodyObjectOf(const PhysicsBody& body) {
    Rigidbody* owner = body.kind == PhysicsBody::Kind::Static ? nullptr : body.collider->attachedRigidbody();
    SceneObject* object = owner ? owner->sceneObject() : nullptr;
    return object != body.collider->sceneObject() ? object : nullptr;
}

}  // namespace

void PhysicsWorld::reportContacts() {
    using K = PhysicsBody::Kind;
    std::map<BodyPairKey, ContactEvent> now;
    btDispatcher& dispatcher = impl_->dispatcher;
    for (int i = 0; i < dispatcher.getNumManifolds(); ++i) {
        btPersistentManifold* m = dispatcher.getManifoldByIndexInternal(i);
        // Points are resolved one by one: a shared body's manifold points name the part they touch.
        for (int p = 0; p < m->getNumContacts(); ++p) {
            const btManifoldPoint& point = m->getContactPoint(p);
            if (point.getDistance() > kTouchDistance) continue;
            PhysicsBody* body0 = partOf(m->getBody0(), point.m_index0);
            PhysicsBody* body1 = partOf(m->getBody1(), point.m_index1);
            if (!body0 || !body1 || body0 == body1 || !body0->ref.alive() || !body1->ref.alive()) continue;
            bool trigger = body0->trigger || body1->trigger;
            // Solid contacts are reported when a body is pushed by forces; triggers when something moves.
            if (!trigger && body0->kind != K::Dynamic && body1->kind != K::Dynamic) continue;
            if (trigger && !body0->isMoving() && !body1->isMoving()) continue;
            bool swapped = body0->serial > body1->serial;
            PhysicsBody* a = swapped ? body1 : body0;
            PhysicsBody* b = swapped ? body0 : body1;
            BodyPairKey key{a->serial, b->serial};
            auto at = now.find(key);
            if (at == now.end()) {
                ContactEvent e{ContactPhase::Stay,
                               trigger,
                               a->collider,
                               b->collider,
                               a->collider->sceneObject(),
                               b->collider->sceneObject(),
                               {},
                               {},
                               {},
                               bodyObjectOf(*a),
                               bodyObjectOf(*b)};
                e.velocityOfAFromB = velocityOf(*a) - velocityOf(*b);
                at = now.emplace(key, std::move(e)).first;
            }
            // Bullet's normal points from body 1 toward body 0.
            Vector3 normalTowardBody0 = fromBt(point.m_normalWorldOnB);
            Vector3 normalTowardA = swapped ? -normalTowardBody0 : normalTowardBody0;
            Vector3 onA = fromBt(swapped ? point.getPositionWorldOnB() : point.getPositionWorldOnA());
            at->second.contactsForA.push_back(
                ContactPoint{onA, normalTowardA, a->collider, b->collider, point.getDistance()});
            at->second.impulseOnA += normalTowardA * point.getAppliedImpulse();
        }
    }

    std::vector<ContactEvent> events;
    for (auto& [key, pair] : impl_->touching) {
        if (now.count(key)) continue;
        events.push_back(ContactEvent{ContactPhase::Exit,
                                      pair.trigger,
                                      pair.a,
                                      pair.b,
                                      pair.objectA,
                                      pair.objectB,
                                      {},
                                      {},
                                      {},
                                      pair.bodyObjectA,
                                      pair.bodyObjectB});
    }
    std::map<BodyPairKey, TouchingPair> touching;
    for (auto& [key, e] : now) {
        e.phase = impl_->touching.count(key) ? ContactPhase::Stay : ContactPhase::Enter;
        touching.emplace(
            key, TouchingPair{e.a, e.b, e.objectA, e.objectB, e.bodyObjectA, e.bodyObjectB, e.trigger});
        events.push_back(std::move(e));
    }
    impl_->touching = std::move(touching);

    for (const ContactEvent& e : events) {
        // To each collider's object, then to its body's object when that is another one.
        deliverTo(e.a, e.objectA, e.b, e.objectB, e, false);
        if (e.bodyObjectA.get()) deliverTo(e.a, e.bodyObjectA, e.b, e.objectB, e, false);
        deliverTo(e.b, e.objectB, e.a, e.objectA, e, true);
        if (e.bodyObjectB.get()) deliverTo(e.b, e.bodyObjectB, e.a, e.objectA, e, true);
    }
}

}  // namespace fern
