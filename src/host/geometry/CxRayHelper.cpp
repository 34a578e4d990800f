/*
 * Answers whether a collider lies between two points, and where, on which transform and with which
 * tag. AddRayCastMask first collects layers under a test index in s_rayCast; each query then looks
 * its mask up through Mask and hands it to castBetween. An index with no layers has mask 0, so its
 * queries report a miss.
 */
#include "host/geometry/CxRayHelper.h"

#include <cmath>

#include "engine/core/Engine.h"
#include "engine/core/LayerTable.h"
#include "engine/core/Log.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Transform.h"
#include "engine/physics/Collider.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/RaycastHit.h"

namespace fern::host {

namespace {

// The first collider on the test's layers along f -> t, cut at the distance between them. No physics world,
// a zero-length or non-finite segment, or mask 0: nothing is hit.
bool castBetween(Vector3 from, Vector3 to, int32_t mask, RaycastHit& hit) {
    if (mask == 0) return false;
    const Vector3 delta = to - from;
    const float length = delta.magnitude();
    if (!std::isfinite(length) || length <= 0.0f) return false;
    PhysicsWorld* physics = PhysicsWorld::current();
    if (!physics) return false;
    // delta goes in unnormalised as the direction, so length must be passed separately to stop the
    // ray at the far point.
    return physics->raycast(from, delta, hit, length, mask);
}

}  // namespace

void CxRayHelper::AddRayCastMask(int32_t testIndex, const std::string& mask) {
    Engine* engine = Engine::current();
    const int layer = engine ? engine->layers().nameToLayer(mask) : -1;
    if (layer < 0) {
        Log::warning("CxRayHelper.AddRayCastMask: no layer named \"" + mask + "\"");
        // Registers the index with mask 0 but keeps any layers it already has.
        s_rayCast.try_emplace(testIndex, 0);
        return;
    }
    // A new index starts at 0 and layers accumulate: layers 3 and 5 give 8 | 32 = 40. The unsigned
    // shift keeps layer 31 well defined.
    s_rayCast[testIndex] |= static_cast<int32_t>(1u << layer);
}

int32_t CxRayHelper::Mask(int32_t index) {
    auto it = s_rayCast.find(index);
    // Uses find rather than [], so asking about an unknown index adds no entry.
    return it == s_rayCast.end() ? 0 : it->second;
}

bool CxRayHelper::HaveColliderBetween(float fx, float fy, float fz, float tx, float ty, float tz, int32_t testIndex) {
    RaycastHit hit;
    return castBetween({fx, fy, fz}, {tx, ty, tz}, Mask(testIndex), hit);
}

Vector3 CxRayHelper::ColliderPointBetween(float fx, float fy, float fz, float tx, float ty, float tz,
                                          int32_t testIndex) {
    RaycastHit hit;
    if (castBetween({fx, fy, fz}, {tx, ty, tz}, Mask(testIndex), hit)) return hit.point;
    // A miss yields the end point, so callers cannot tell it from a hit exactly there.
    return {tx, ty, tz};
}

Transform* CxRayHelper::ColliderTransBetween(float fx, float fy, float fz, float tx, float ty, float tz,
                                             int32_t testIndex) {
    RaycastHit hit;
    if (!castBetween({fx, fy, fz}, {tx, ty, tz}, Mask(testIndex), hit)) return nullptr;
    Collider* collider = hit.collider.get();
    return collider ? collider->transform() : nullptr;
}

std::string CxRayHelper::ColliderTagBetween(float fx, float fy, float fz, float tx, float ty, float tz,
                                            int32_t testIndex) {
    RaycastHit hit;
    if (!castBetween({fx, fy, fz}, {tx, ty, tz}, Mask(testIndex), hit)) return {};
    Collider* collider = hit.collider.get();
    return collider ? collider->sceneObject()->tag() : std::string();
}

}  // namespace fern::host
