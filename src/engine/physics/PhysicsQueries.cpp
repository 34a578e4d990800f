/*
 * Answers ray, overlap and check queries against the Bullet world. Each public query rejects
 * unusable input, calls syncTransforms so that Bullet sees the current poses, and then runs a
 * Bullet test with a callback that filters by layer mask and trigger rule. Filtering happens
 * twice: first on the whole collision object, then on the collider actually hit, because the parts
 * of a shared body can differ in layer and trigger flag. Overlap queries return colliders in
 * joining order, raycastAll returns them by distance, and the check queries stop looking after the
 * first match.
 */
#include <algorithm>
#include <cmath>

#include "engine/physics/PhysicsBody.h"
#include "engine/physics/PhysicsWorld.h"

namespace fern {

namespace {

bool finite(Vector3 v) {
    return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z);
}

bool finite(Quaternion q) {
    return std::isfinite(q.x) && std::isfinite(q.y) && std::isfinite(q.z) && std::isfinite(q.w);
}

// UseGlobal defers to the world's queriesHitTriggers switch; a value other than Collide or
// UseGlobal leaves triggers out.
bool seesTriggers(const PhysicsWorld& world, QueryTriggerInteraction triggers) {
    return triggers == QueryTriggerInteraction::Collide ||
           (triggers == QueryTriggerInteraction::UseGlobal && world.queriesHitTriggers);
}

// The ray's far end: maxDistance along it, or, for an endless ray, just past everything in the world (a
// tight length keeps Bullet's hit fractions precise).
bool rayEnd(btDbvtBroadphase& broadphase, Vector3 origin, Vector3 direction, float maxDistance, btVector3& to,
            float& length) {
    float m = direction.magnitude();
    // Written as !(x > 0) so that NaN fails as well. A NaN or infinite component of direction
    // shows up in m, so direction needs no check of its own.
    if (!finite(origin) || !std::isfinite(m) || !(m > 0.0f) || !(maxDistance > 0.0f)) return false;
    Vector3 unit = direction / m;
    length = maxDistance;
    if (!std::isfinite(length)) {
        btVector3 lo, hi;
        // No point of a box is farther from the origin than its farthest corner, so that distance
        // covers everything inside the broadphase bounds, whichever way the ray points.
        broadphase.getBroadphaseAabb(lo, hi);
        float reach = 0.0f;
        for (int i = 0; i < 8; ++i) {
            // The three low bits of i pick the low or high side per axis: i = 5 (binary 101) gives
            // hi.x, lo.y, hi.z.
            btVector3 corner((i & 1) ? hi.x() : lo.x(), (i & 2) ? hi.y() : lo.y(), (i & 4) ? hi.z() : lo.z());
            reach = std::max(reach, (corner - toBt(origin)).length());
        }
        // The extra unit puts the end past the farthest corner: with that corner 50 away, the ray
        // is 51 long.
        length = reach + 1.0f;
    }
    to = toBt(origin + unit * length);
    return true;
}

// The collider a ray result hit: for a shared body, the part Bullet names as the child index.
PhysicsBody* hitPart(const btCollisionWorld::LocalRayResult& result) {
    // Without shape info the index is -1, which partOf ignores for a single-collider object and
    // turns into null for a shared body.
    return partOf(result.m_collisionObject,
                  result.m_localShapeInfo ? result.m_localShapeInfo->m_triangleIndex : -1);
}

// Keeps the nearest hit the query may see. A rejected part returns the current fraction unchanged,
// so it does not shorten the ray: a hidden part at 0.3 does not block a visible one at 0.6.
struct FilteredClosestRay : btCollisionWorld::ClosestRayResultCallback {
    FilteredClosestRay(const btVector3& from, const btVector3& to, int mask, bool triggers)
        : ClosestRayResultCallback(from, to), mask(mask), triggers(triggers) {}
    bool needsCollision(btBroadphaseProxy* proxy) const override {
        return querySeesObject(static_cast<btCollisionObject*>(proxy->m_clientObject), mask, triggers);
    }
    btScalar addSingleResult(btCollisionWorld::LocalRayResult& result, bool normalInWorldSpace) override {
        PhysicsBody* part = hitPart(result);
        if (!part || !querySees(*part, mask, triggers)) return m_closestHitFraction;
        // The base class narrows m_closestHitFraction with each accepted hit and Bullet reports
        // nothing beyond it, so the last part stored here is the nearest.
        hit = part;
        return ClosestRayResultCallback::addSingleResult(result, normalInWorldSpace);
    }
    int mask;
    bool triggers;
    PhysicsBody* hit = nullptr;
};

// Keeps every accepted hit. The base class does not narrow the fraction, so colliders behind the
// first one are reported too.
struct FilteredAllRays : btCollisionWorld::AllHitsRayResultCallback {
    FilteredAllRays(const btVector3& from, const btVector3& to, int mask, bool triggers)
        : AllHitsRayResultCallback(from, to), mask(mask), triggers(triggers) {}
    bool needsCollision(btBroadphaseProxy* proxy) const override {
        return querySeesObject(static_cast<btCollisionObject*>(proxy->m_clientObject), mask, triggers);
    }
    btScalar addSingleResult(btCollisionWorld::LocalRayResult& result, bool normalInWorldSpace) override {
        PhysicsBody* part = hitPart(result);
        if (!part || !querySees(*part, mask, triggers)) return m_closestHitFraction;
        // Pushed exactly when the base class pushes its own entry, so index i means the same hit
        // in parts and in Bullet's arrays.
        parts.push_back(part);
        return AllHitsRayResultCallback::addSingleResult(result, normalInWorldSpace);
    }
    int mask;
    bool triggers;
    std::vector<PhysicsBody*> parts;  // beside m_collisionObjects
};

// Collects the colliders a query shape touches; with firstOnly it stops looking after the first.
struct OverlapCollector : btCollisionWorld::ContactResultCallback {
    OverlapCollector(const btCollisionObject* query, int mask, bool triggers, bool firstOnly)
        : query(query), mask(mask), triggers(triggers), firstOnly(firstOnly) {}
    bool needsCollision(btBroadphaseProxy* proxy) const override {
        if (firstOnly && !found.empty()) return false;
        auto* object = static_cast<btCollisionObject*>(proxy->m_clientObject);
        return object != query && querySeesObject(object, mask, triggers);
    }
    btScalar addSingleResult(btManifoldPoint&, const btCollisionObjectWrapper* a, int, int indexA,
                             const btCollisionObjectWrapper* b, int, int indexB) override {
        // Bullet may hand over the pair in either order, so the side that is not the query
        // supplies the body and its child index.
        bool queryIsA = a->getCollisionObject() == query;
        PhysicsBody* body =
            queryIsA ? partOf(b->getCollisionObject(), indexB) : partOf(a->getCollisionObject(), indexA);
        // One collider can give several contact points, so it is added once. The mask is tested
        // again because needsCollision passes a shared body when any of its parts is visible.
        if (body && querySees(*body, mask, triggers) &&
            std::find(found.begin(), found.end(), body) == found.end())
            found.push_back(body);
        return 0;
    }
    const btCollisionObject* query;
    int mask;
    bool triggers;
    bool firstOnly;
    std::vector<PhysicsBody*> found;
};

// Sorting by serial makes the result independent of the order in which Bullet finds the bodies:
// serials 7, 2, 5 come out as 2, 5, 7.
std::vector<Collider*> inJoiningOrder(std::vector<PhysicsBody*> bodies) {
    std::sort(bodies.begin(), bodies.end(),
              [](const PhysicsBody* a, const PhysicsBody* b) { return a->serial < b->serial; });
    std::vector<Collider*> out;
    out.reserve(bodies.size());
    for (PhysicsBody* b : bodies)
        out.push_back(b->collider);
    return out;
}

// Tests a temporary object that is never added to the world. It holds just a pointer to the shape,
// so the caller's shape must live until this returns.
std::vector<PhysicsBody*> overlapWith(btCollisionWorld& world, btCollisionShape& shape, const btTransform& pose,
                                      int mask, bool triggers, bool firstOnly) {
    btCollisionObject query;
    query.setCollisionShape(&shape);
    query.setWorldTransform(pose);
    OverlapCollector collector(&query, mask, triggers, firstOnly);
    world.contactTest(&query, collector);
    // found is a member, not a local variable, so without the move it would be copied.
    return std::move(collector.found);
}

// Bullet's capsule lies along its local Y axis around its centre, so up is turned onto the segment
// and the midpoint is the position. From (0,0,0) to (4,0,0), the centre is (2,0,0) and Y points
// along X. Equal points have no direction and keep the identity.
btTransform capsulePose(Vector3 p0, Vector3 p1) {
    Vector3 axis = p1 - p0;
    Quaternion turn = axis.sqrMagnitude() > 0.0f ? Quaternion::fromToRotation(Vector3::up(), axis)
                                                 : Quaternion::identity();
    return btTransform(toBt(turn), toBt((p0 + p1) * 0.5f));
}

}  // namespace

bool PhysicsWorld::raycast(Vector3 origin, Vector3 direction, RaycastHit& hit, float maxDistance, int layerMask,
                           QueryTriggerInteraction triggers) {
    // Must come before rayEnd, which measures an endless ray by the broadphase bounds.
    syncTransforms();
    btVector3 to;
    float length = 0.0f;
    if (!rayEnd(impl_->broadphase, origin, direction, maxDistance, to, length)) return false;
    FilteredClosestRay callback(toBt(origin), to, layerMask, seesTriggers(*this, triggers));
    impl_->world.rayTest(toBt(origin), to, callback);
    // On a miss, as on rejected input, the caller's hit is left unwritten.
    if (!callback.hasHit()) return false;
    PhysicsBody* body = callback.hit;
    hit.point = fromBt(callback.m_hitPointWorld);
    hit.normal = fromBt(callback.m_hitNormalWorld.normalized());
    // The fraction runs from 0 to 1 over the ray actually cast, so 0.25 of a length of 40 is a
    // distance of 10.
    hit.distance = callback.m_closestHitFraction * length;
    hit.collider = body ? body->collider : nullptr;
    return true;
}

std::vector<RaycastHit> PhysicsWorld::raycastAll(Vector3 origin, Vector3 direction, float maxDistance,
                                                 int layerMask, QueryTriggerInteraction triggers) {
    syncTransforms();
    std::vector<RaycastHit> hits;
    btVector3 to;
    float length = 0.0f;
    if (!rayEnd(impl_->broadphase, origin, direction, maxDistance, to, length)) return hits;
    FilteredAllRays callback(toBt(origin), to, layerMask, seesTriggers(*this, triggers));
    impl_->world.rayTest(toBt(origin), to, callback);
    // Bullet reports hits in no useful order, so indices are sorted by fraction, nearest first;
    // equal fractions fall back to the order of reporting.
    std::vector<std::pair<float, int>> order;
    for (int i = 0; i < callback.m_collisionObjects.size(); ++i)
        order.emplace_back(callback.m_hitFractions[i], i);
    std::sort(order.begin(), order.end());
    std::vector<const PhysicsBody*> seen;
    for (auto [fraction, i] : order) {
        PhysicsBody* body = callback.parts[static_cast<size_t>(i)];
        // A collider is listed once, at its nearest hit. With length 10 and hits A 0.6, B 0.2, A
        // 0.4, the result is B at 2 and A at 4.
        if (std::find(seen.begin(), seen.end(), body) != seen.end()) continue;
        seen.push_back(body);
        RaycastHit hit;
        hit.point = fromBt(callback.m_hitPointWorld[i]);
        hit.normal = fromBt(callback.m_hitNormalWorld[i].normalized());
        hit.distance = fraction * length;
        hit.collider = body ? body->collider : nullptr;
        hits.push_back(hit);
    }
    return hits;
}

std::vector<Collider*> PhysicsWorld::overlapSphere(Vector3 center, float radius, int layerMask,
                                                   QueryTriggerInteraction triggers) {
    if (!finite(center) || !std::isfinite(radius)) return {};
    syncTransforms();
    // A negative radius is treated as zero, in the capsule and check variants as well.
    btSphereShape shape(std::max(0.0f, radius));
    btTransform pose(btQuaternion::getIdentity(), toBt(center));
    return inJoiningOrder(
        overlapWith(impl_->world, shape, pose, layerMask, seesTriggers(*this, triggers), false));
}

std::vector<Collider*> PhysicsWorld::overlapBox(Vector3 center, Vector3 halfExtents, Quaternion orientation,
                                                int layerMask, QueryTriggerInteraction triggers) {
    if (!finite(center) || !finite(halfExtents) || !finite(orientation)) return {};
    syncTransforms();
    // Bullet also takes half extents, so they pass unchanged: (1, 2, 3) is a box of 2 by 4 by 6.
    btBoxShape shape(toBt(halfExtents));
    btTransform pose(toBt(orientation), toBt(center));
    return inJoiningOrder(
        overlapWith(impl_->world, shape, pose, layerMask, seesTriggers(*this, triggers), false));
}

std::vector<Collider*> PhysicsWorld::overlapCapsule(Vector3 point0, Vector3 point1, float radius, int layerMask,
                                                    QueryTriggerInteraction triggers) {
    if (!finite(point0) || !finite(point1) || !std::isfinite(radius)) return {};
    syncTransforms();
    // Bullet's capsule height is the distance between the two end spheres' centres, without the
    // caps: points 4 apart with radius 1 give a capsule 6 long overall.
    btCapsuleShape shape(std::max(0.0f, radius), (point1 - point0).magnitude());
    return inJoiningOrder(overlapWith(impl_->world, shape, capsulePose(point0, point1), layerMask,
                                      seesTriggers(*this, triggers), false));
}

bool PhysicsWorld::checkSphere(Vector3 center, float radius, int layerMask, QueryTriggerInteraction triggers) {
    if (!finite(center) || !std::isfinite(radius)) return false;
    syncTransforms();
    btSphereShape shape(std::max(0.0f, radius));
    btTransform pose(btQuaternion::getIdentity(), toBt(center));
    // With firstOnly set, the collector turns away further objects once one is found; the order
    // does not matter here, so nothing is sorted.
    return !overlapWith(impl_->world, shape, pose, layerMask, seesTriggers(*this, triggers), true).empty();
}

bool PhysicsWorld::checkBox(Vector3 center, Vector3 halfExtents, Quaternion orientation, int layerMask,
                            QueryTriggerInteraction triggers) {
    // Input that is not finite counts as touching nothing, matching the empty list overlapBox
    // gives.
    if (!finite(center) || !finite(halfExtents) || !finite(orientation)) return false;
    syncTransforms();
    btBoxShape shape(toBt(halfExtents));
    btTransform pose(toBt(orientation), toBt(center));
    return !overlapWith(impl_->world, shape, pose, layerMask, seesTriggers(*this, triggers), true).empty();
}

bool PhysicsWorld::checkCapsule(Vector3 point0, Vector3 point1, float radius, int layerMask,
                                QueryTriggerInteraction triggers) {
    if (!finite(point0) || !finite(point1) || !std::isfinite(radius)) return false;
    syncTransforms();
    btCapsuleShape shape(std::max(0.0f, radius), (point1 - point0).magnitude());
    // Uses the same shape and pose as overlapCapsule, so both must change together to keep their
    // answers in agreement.
    return !overlapWith(impl_->world, shape, capsulePose(point0, point1), layerMask, seesTriggers(*this, triggers),
                        true)
                .empty();
}

}  // namespace fern
