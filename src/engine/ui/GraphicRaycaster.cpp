/*
 * Finds the graphics under a screen point by walking canvases and their hierarchies in draw order
 * and reversing the result. A candidate passes the cheap state checks first, then the rect test in
 * its own local space, and last the walk up through the masks.
 */
#include "engine/ui/GraphicRaycaster.h"

#include <algorithm>
#include <optional>

#include "engine/core/RectTransform.h"
#include "engine/core/SceneObject.h"
#include "engine/render/Camera.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/Mask.h"

namespace fern {

Camera* GraphicRaycaster::eventCamera(const Canvas& canvas) {
    return canvas.renderMode() == RenderMode::ScreenSpaceOverlay ? nullptr : canvas.worldCamera();
}

bool GraphicRaycaster::hits(const Graphic& graphic, Vector2 screenPoint, Camera* camera) {
    if (!graphic.isActiveAndEnabled() || !graphic.raycastTarget()) return false;
    RectTransform* rt = graphic.rectTransform();
    if (!rt) return false;
    // Stays empty for an overlay; the null pointer then passed on means there is no camera to look
    // through.
    std::optional<Ray> ray;
    if (camera) ray = camera->screenPointToRay(Vector3(screenPoint.x, screenPoint.y, 0));
    Vector2 local;
    if (!rt->screenPointToLocalPoint(screenPoint, ray ? &*ray : nullptr, local)) return false;
    Rect r = rt->rect();
    // All four edges count as inside: x = -50 with width 100 accepts -50 through 50.
    if (local.x < r.x || local.x > r.x + r.width || local.y < r.y || local.y > r.y + r.height) return false;
    return !Mask::clipsAway(graphic, screenPoint, camera);
}

std::vector<Graphic*> GraphicRaycaster::raycast(Vector2 screenPoint) {
    std::vector<Graphic*> found;
    for (Canvas* canvas : Canvas::drawOrder()) {
        Camera* camera = eventCamera(*canvas);
        // Depth-first: the hierarchy's draw order. Graphics of a nested canvas belong to that canvas.
        for (Component* c : canvas->sceneObject()->getComponentsInChildren(Graphic::staticType())) {
            auto* graphic = static_cast<Graphic*>(c);
            // The walk also reaches graphics under nested canvases. Without the canvas check they
            // would be listed twice and tested with the outer canvas's camera.
            if (graphic->canvas() == canvas && hits(*graphic, screenPoint, camera)) found.push_back(graphic);
        }
    }
    std::reverse(found.begin(), found.end());
    return found;
}

}  // namespace fern
