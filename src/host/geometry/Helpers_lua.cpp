#include "engine/core/RectTransform.h"
#include "engine/lua/Class.h"
#include "host/HostBindings.h"
#include "host/geometry/CxTransfromUtils.h"
#include "host/geometry/GeometryComponents.h"
#include "host/geometry/TargetHolder.h"

namespace fern::host {

void bindGeometryHelpers(lua_State* L) {
    registerGeometryComponents();
    lua::Class<CxTransfromUtils>(L, "CxTransfromUtils")
        .base<Component>()
        .staticProperty("Instance", &CxTransfromUtils::Instance)
        .method("WorldCamera", &CxTransfromUtils::WorldCamera)
        .method("SetWorldCamera", &CxTransfromUtils::SetWorldCamera)
        .method("UICamera", &CxTransfromUtils::UICamera)
        .method("SetUICamera", &CxTransfromUtils::SetUICamera)
        .method("WorldToScreen", &CxTransfromUtils::WorldToScreen)
        .method("ScreenToUI", &CxTransfromUtils::ScreenToUI)
        .method("WorldToUI", &CxTransfromUtils::WorldToUI);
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
