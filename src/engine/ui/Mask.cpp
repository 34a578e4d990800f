/*
 * Answers whether a mask lets a pointer hit through. The static walk climbs from a graphic to the
 * root and asks each object's mask in turn; a single refusal is enough to clip the point.
 */
#include "engine/ui/Mask.h"

#include <optional>

#include "engine/core/RectTransform.h"
#include "engine/core/SceneObject.h"
#include "engine/render/Camera.h"
#include "engine/ui/Graphic.h"

namespace fern {

Mask::Mask() = default;

Graphic* Mask::graphic() const {
    return sceneObject() ? sceneObject()->getComponent<Graphic>() : nullptr;
}

bool Mask::maskEnabled() const {
    return isActiveAndEnabled() && graphic() != nullptr;
}

bool Mask::isRaycastLocationValid(Vector2 screenPoint, Camera* camera) const {
    // A mask that is off, or has no graphic, clips nothing.
    if (!maskEnabled()) return true;
    RectTransform* rt = sceneObject()->rectTransform();
    if (!rt) return true;
    std::optional<Ray> ray;
    if (camera) ray = camera->screenPointToRay(Vector3(screenPoint.x, screenPoint.y, 0));
    Vector2 local;
    // A point that cannot be mapped onto the rect counts as outside, so it is clipped.
    if (!rt->screenPointToLocalPoint(screenPoint, ray ? &*ray : nullptr, local)) return false;
    Rect r = rt->rect();
    return local.x >= r.x && local.x <= r.x + r.width && local.y >= r.y && local.y <= r.y + r.height;
}

bool Mask::clipsAway(const Graphic& graphic, Vector2 screenPoint, Camera* camera) {
    SceneObject* owner = graphic.sceneObject();
    if (!owner) return false;
    // Starts at the graphic's own object, so a mask also limits hits on its own graphic.
    for (Transform* t = owner->transform(); t; t = t->parent()) {
        auto* mask = t->sceneObject()->getComponent<Mask>();
        if (mask && !mask->isRaycastLocationValid(screenPoint, camera)) return true;
    }
    return false;
}

}  // namespace fern
