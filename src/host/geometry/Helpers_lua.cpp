/*
 * Exposes the geometry helpers to Lua: the camera conversions, the ray tests, the target lists and
 * the facing component. registerGeometryBindings is the entry point, and it forwards to
 * bindGeometryHelpers, which registers the components with the engine before it describes their
 * classes to Lua. Most entries bind a C++ member directly; ScreenRayToWorld needs an adapter
 * because of its out parameter.
 */
#include <string>
#include <tuple>

#include "engine/core/RectTransform.h"
#include "engine/lua/Class.h"
#include "host/HostBindings.h"
#include "host/geometry/CxRayHelper.h"
#include "host/geometry/CxTransfromUtils.h"
#include "host/geometry/GeometryComponents.h"
#include "host/geometry/TargetHolder.h"

namespace fern::host {

void bindGeometryHelpers(lua_State* L) {
    // Binding the helpers is enough to register the components too. PlayerControl is registered by
    // this call as well, but gets no Lua class below.
    registerGeometryComponents();
    // Instance is a static property, so a script reads it without calling it, and that read can
    // create the shared object. It gives null while no engine is running.
    lua::Class<CxTransfromUtils>(L, "CxTransfromUtils")
        .base<Component>()
        .staticProperty("Instance", &CxTransfromUtils::Instance)
        .method("WorldCamera", &CxTransfromUtils::WorldCamera)
        .method("SetWorldCamera", &CxTransfromUtils::SetWorldCamera)
        .method("UICamera", &CxTransfromUtils::UICamera)
        .method("SetUICamera", &CxTransfromUtils::SetUICamera)
        .method("WorldToScreen", &CxTransfromUtils::WorldToScreen)
        .method("ScreenToUI", &CxTransfromUtils::ScreenToUI)
        .method("WorldToUI", &CxTransfromUtils::WorldToUI)
        // The out point comes back as a second result: ok, point = utils:ScreenRayToWorld(s, "Ground", 500).
        .method("ScreenRayToWorld",
                [](const CxTransfromUtils& self, Vector2 screenPos, const std::string& targetLayer,
                   float maxDistance) {
                    Vector3 point;
                    const bool hit = self.ScreenRayToWorld(screenPos, targetLayer, maxDistance, point);
                    // Both values are returned on a miss too, the point then being (0, 0, 0), so a
                    // script has to test the first result before it uses the second.
                    return std::tuple<bool, Vector3>(hit, point);
                });
    // These are static functions over one table of masks, so a test index set up by one script is
    // seen by the others.
    lua::StaticClass<CxRayHelper>(L, "CxRayHelper")
        .function("AddRayCastMask", &CxRayHelper::AddRayCastMask)
        .function("Mask", &CxRayHelper::Mask)
        .function("HaveColliderBetween", &CxRayHelper::HaveColliderBetween)
        .function("ColliderPointBetween", &CxRayHelper::ColliderPointBetween)
        .function("ColliderTransBetween", &CxRayHelper::ColliderTransBetween)
        .function("ColliderTagBetween", &CxRayHelper::ColliderTagBetween);
    lua::Class<TargetHolder>(L, "TargetHolder")
        .base<Component>()
        .field("TransTargets", &TargetHolder::TransTargets)
        .field("ObjectTargets", &TargetHolder::ObjectTargets)
        .method("GetTrans", &TargetHolder::GetTrans)
        .method("GetObject", &TargetHolder::GetObject)
        .method("ShowObject", &TargetHolder::ShowObject)
        .method("ShowTarget", &TargetHolder::ShowTarget);
    lua::Class<CxRKeep>(L, "CxRKeep").base<Component>().field("TargetOffset", &CxRKeep::TargetOffset);
}

}  // namespace fern::host

namespace fern::host {

void registerGeometryBindings(lua_State* L) {
    bindGeometryHelpers(L);
}

}  // namespace fern::host
