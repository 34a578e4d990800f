/*
 * Registers five UI components with Lua under their plain class names, each with Component as its
 * base. Scripts look these names up as strings, so renaming one here breaks its callers without
 * any compile error.
 */
#include "engine/core/SceneObject.h"
#include "engine/core/Transform.h"
#include "engine/lua/Class.h"
#include "host/ui/AutioCanvasScale.h"
#include "host/ui/BoundScreen.h"
#include "host/ui/CameraRePos.h"
#include "host/ui/CanvasSortingOrder.h"
#include "host/ui/SPRenderOrder.h"

namespace fern::host {

void bindScreenFitting(lua_State* L) {
    lua::Class<SPRenderOrder>(L, "SPRenderOrder")
        .base<Component>()
        .staticMethod("GetCanvasBaseOrder", [](SceneObject* obj) { return SPRenderOrder::GetCanvasBaseOrder(obj); })
        .staticMethod("ForceCanvasTop", [](Transform* t) { return SPRenderOrder::ForceCanvasTop(t); })
        .staticMethod("ForceRenderOrder",
                      [](SceneObject* obj, int baseOrder) { SPRenderOrder::ForceRenderOrder(obj, baseOrder); })
        .staticMethod("RecoverRenderOrder",
                      [](SceneObject* obj, int baseOrder) { SPRenderOrder::RecoverRenderOrder(obj, baseOrder); });
    // These three expose nothing of their own; scripts get only the type and what Component
    // offers.
    lua::Class<CanvasSortingOrder>(L, "CanvasSortingOrder").base<Component>();
    lua::Class<AutioCanvasScale>(L, "AutioCanvasScale").base<Component>();
    lua::Class<BoundScreen>(L, "BoundScreen").base<Component>();
    // The two positions are bound as data members, so setting one does not by itself call
    // FreshPos.
    lua::Class<CameraRePos>(L, "CameraRePos")
        .base<Component>()
        .method("FreshPos", &CameraRePos::FreshPos)
        .field("posZ", &CameraRePos::posZ)
        .field("posX", &CameraRePos::posX);
}

}  // namespace fern::host
