#include <map>
#include <utility>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/SceneObject.h"
#include "engine/physics/Collision.h"
#include "engine/physics/PhysicsBody.h"
#include "engine/physics/PhysicsWorld.h"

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
    return body.rigid() ? body.velocityBeforeStep : Vector3{};
}

}  // namespace

void PhysicsWorld::reportContacts() {
    using K = PhysicsBody::Kind;
    std::map<BodyPairKey, ContactEvent> now;
    btDispatcher& dispatcher = impl_->dispatcher;
    for (int i = 0; i < dispatcher.getNumManifolds(); ++i) {
        btPersistentManifold* m = dispatcher.getManifoldByIndexInternal(i);
        PhysicsBody* a = bodyOf(m->getBody0());
        PhysicsBody* b = bodyOf(m->getBody1());
        if (!a || !b || !a->ref.alive() || !b->ref.alive()) continue;
        bool trigger = a->trigger || b->trigger;
        // Solid contacts are reported when a body is pushed by forces; triggers when something moves.
        if (!trigger && a->kind != K::Dynamic && b->kind != K::Dynamic) continue;
        if (trigger && !a->isMoving() && !b->isMoving()) continue;
        if (a->serial > b->serial) std::swap(a, b);
        bool swapped = bodyOf(m->getBody0()) != a;
        ContactEvent e{ContactPhase::Stay, trigger, a->collider, b->collider, a->collider->sceneObject(),
                       b->collider->sceneObject(), {}, {}, {}};
        for (int p = 0; p < m->getNumContacts(); ++p) {
            const btManifoldPoint& point = m->getContactPoint(p);
            if (point.getDistance() > kTouchDistance) continue;
            // Bullet's normal points from body 1 toward body 0.
            Vector3 normalTowardBody0 = fromBt(point.m_normalWorldOnB);
            Vector3 normalTowardA = swapped ? -normalTowardBody0 : normalTowardBody0;
            Vector3 onA = fromBt(swapped ? point.getPositionWorldOnB() : point.getPositionWorldOnA());
            e.contactsForA.push_back(ContactPoint{onA, normalTowardA, a->collider, b->collider, point.getDistance()});
            e.impulseOnA += normalTowardA * point.getAppliedImpulse();
        }
        if (e.contactsForA.empty()) continue;
        e.velocityOfAFromB = velocityOf(*a) - velocityOf(*b);
        BodyPairKey key{a->serial, b->serial};
        if (auto at = now.find(key); at != now.end()) {
            for (auto& c : e.contactsForA)
                at->second.contactsForA.push_back(c);
            at->second.impulseOnA += e.impulseOnA;
        } else {
            now.emplace(key, std::move(e));
        }
    }

    std::vector<ContactEvent> events;
    for (auto& [key, pair] : impl_->touching) {
        if (now.count(key)) continue;
        events.push_back(
            ContactEvent{ContactPhase::Exit, pair.trigger, pair.a, pair.b, pair.objectA, pair.objectB, {}, {}, {}});
    }
    std::map<BodyPairKey, TouchingPair> touching;
    for (auto& [key, e] : now) {
        e.phase = impl_->touching.count(key) ? ContactPhase::Stay : ContactPhase::Enter;
        touching.emplace(key, TouchingPair{e.a, e.b, e.objectA, e.objectB, e.trigger});
        events.push_back(std::move(e));
    }
    impl_->touching = std::move(touching);

    for (const ContactEvent& e : events) {
        deliverTo(e.a, e.objectA, e.b, e.objectB, e, false);
        deliverTo(e.b, e.objectB, e.a, e.objectA, e, true);
    }
}

}  // namespace fern
