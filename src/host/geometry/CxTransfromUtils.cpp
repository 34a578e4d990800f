/*
 * Turns points between world, screen and rectangle-local coordinates, and finds the world point
 * under a screen position by a ray cast. All of it reads two camera references held by one shared
 * component, which Instance() creates on demand and awake() records as the shared one. The
 * conversions chain: WorldToUI hands the result of WorldToScreen to ScreenToUI.
 */
#include "host/geometry/CxTransfromUtils.h"

#include <cmath>

#include "engine/core/Engine.h"
#include "engine/core/LayerTable.h"
#include "engine/core/Log.h"
#include "engine/core/RectTransform.h"
#include "engine/core/SceneManager.h"
#include "engine/core/SceneObject.h"
#include "engine/core/World.h"
#include "engine/math/Ray.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/RaycastHit.h"

namespace fern::host {

CxTransfromUtils* CxTransfromUtils::Instance() {
    if (_instance.alive()) return _instance.get();
    if (!Engine::current()) {
        Log::error("CxTransfromUtils.Instance: no engine is running");
        return nullptr;
    }
    SceneObject* object = SceneObject::create("CxTransfromUtils");
    // The shared reference is set by awake(), not here, so the return below checks it again and
    // gives null if awake() has not claimed it.
    object->addComponent<CxTransfromUtils>();
    return _instance.alive() ? _instance.get() : nullptr;
}

void CxTransfromUtils::awake() {
    if (_instance.alive() && _instance.get() != this) {
        // A second copy takes its whole scene object with it, and leaves before the renaming and
        // the persistence below.
        sceneObject()->world().destroy(sceneObject());
        return;
    }
    sceneObject()->setName("CxTransfromUtils");
    Engine::current()->scenes().dontDestroyOnLoad(sceneObject());
    _instance = this;
}

void CxTransfromUtils::onDestroy() {
    // A duplicate destroyed by awake() also comes through here; the comparison keeps it from
    // clearing the reference to the surviving instance.
    if (_instance.get() == this) _instance = nullptr;
}

Vector3 CxTransfromUtils::WorldToScreen(Vector3 worldPos) const {
    const Camera* camera = _worldCamera.get();
    if (!camera) return Vector3(0.0f, 0.0f, 0.0f);
    return camera->worldToScreenPoint(worldPos);
}

Vector2 CxTransfromUtils::ScreenToUI(const RectTransform* rt, Vector2 screenPos) const {
    if (!rt) return Vector2(0.0f, 0.0f);
    Vector2 local;
    bool hit = false;
    if (const Camera* camera = _uiCamera.get()) {
        const Ray ray = camera->screenPointToRay(Vector3(screenPos.x, screenPos.y, 0.0f));
        hit = rt->screenPointToLocalPoint(screenPos, &ray, local);
    } else {
        hit = rt->screenPointToLocalPoint(screenPos, nullptr, local);
    }
    return hit ? local : Vector2(0.0f, 0.0f);
}

Vector2 CxTransfromUtils::WorldToUI(const RectTransform* rt, Vector3 worldPos) const {
    const Vector3 screen = WorldToScreen(worldPos);
    // The depth in z is dropped, since the rectangle lookup needs only the pixel position.
    return ScreenToUI(rt, Vector2(screen.x, screen.y));
}

bool CxTransfromUtils::ScreenRayToWorld(Vector2 screenPos, const std::string& targetLayer, float maxDistance,
                                         Vector3& point) const {
    // Written first, so that each early return below leaves a zero point and not the caller's old
    // value.
    point = Vector3(0.0f, 0.0f, 0.0f);
    const Camera* camera = _worldCamera.get();
    if (!camera) return false;
    PhysicsWorld* physics = PhysicsWorld::current();
    Engine* engine = Engine::current();
    if (!physics || !engine) return false;
    const int layer = engine->layers().nameToLayer(targetLayer);
    if (layer < 0) return false;
    // Script input: a point or length that is not a number finds nothing.
    if (!std::isfinite(screenPos.x) || !std::isfinite(screenPos.y) || std::isnan(maxDistance)) return false;
    const Ray ray = camera->screenPointToRay(Vector3(screenPos.x, screenPos.y, 0.0f));
    RaycastHit hit;
    // The mask has one bit, at the layer's index: layer 8 gives 1 << 8 = 256. The negative index
    // of an unknown layer was turned away above, as it cannot be a shift count.
    if (!physics->raycast(ray.origin, ray.direction, hit, maxDistance, static_cast<int>(1u << layer))) return false;
    point = hit.point;
    return true;
}

}  // namespace fern::host
