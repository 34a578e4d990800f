/*
 * Makes Camera usable from Lua scripts by registering its member functions under string names.
 * bindCamera describes one class on top of Component and adds static properties, instance
 * properties and methods to it in a single chained statement. No camera state is kept here: each
 * entry pairs a script name with a pointer to a Camera member, so the behaviour behind a name
 * lives in Camera.
 */
#include "engine/lua/Class.h"
#include "engine/lua/EngineBindings.h"
#include "engine/render/Camera.h"
#include "engine/render/RenderBindings.h"

namespace fern::lua {

// Each &C::name has to pick out a single function, so overloading one of these members in Camera
// makes its line ambiguous until it is cast to the wanted signature.
void bindCamera(lua_State* L) {
    using C = Camera;
    // An entry with one accessor has no setter: rect takes a getter and a setter, while pixelRect,
    // the matrices and the static entries take a getter alone.
    Class<C>(L, "Camera")
        .base<Component>()
        .staticProperty("main", &C::main)
        .staticProperty("allCameras", &C::allCameras)
        .staticProperty("allCamerasCount", &C::allCamerasCount)
        .property("orthographic", &C::orthographic, &C::setOrthographic)
        .property("orthographicSize", &C::orthographicSize, &C::setOrthographicSize)
        .property("fieldOfView", &C::fieldOfView, &C::setFieldOfView)
        .property("nearClipPlane", &C::nearClipPlane, &C::setNearClipPlane)
        .property("farClipPlane", &C::farClipPlane, &C::setFarClipPlane)
        .property("depth", &C::depth, &C::setDepth)
        .property("aspect", &C::aspect, &C::setAspect)
        .property("rect", &C::rect, &C::setRect)
        .property("pixelRect", &C::pixelRect)
        .property("pixelWidth", &C::pixelWidth)
        .property("pixelHeight", &C::pixelHeight)
        .property("targetTexture", &C::targetTexture, &C::setTargetTexture)
        .property("clearFlags", &C::clearFlags, &C::setClearFlags)
        .property("backgroundColor", &C::backgroundColor, &C::setBackgroundColor)
        .property("cullingMask", &C::cullingMask, &C::setCullingMask)
        .property("allowMSAA", &C::allowMSAA, &C::setAllowMSAA)
        .property("allowHDR", &C::allowHDR, &C::setAllowHDR)
        .property("worldToCameraMatrix", &C::worldToCameraMatrix)
        .property("cameraToWorldMatrix", &C::cameraToWorldMatrix)
        .property("projectionMatrix", &C::projectionMatrix)
        .method("ResetAspect", &C::resetAspect)
        .method("WorldToScreenPoint", &C::worldToScreenPoint)
        .method("ScreenToWorldPoint", &C::screenToWorldPoint)
        .method("WorldToViewportPoint", &C::worldToViewportPoint)
        .method("ViewportToWorldPoint", &C::viewportToWorldPoint)
        .method("ScreenToViewportPoint", &C::screenToViewportPoint)
        .method("ViewportToScreenPoint", &C::viewportToScreenPoint)
        .method("ScreenPointToRay", &C::screenPointToRay)
        .method("ViewportPointToRay", &C::viewportPointToRay)
        .method("Render", &C::render);
}

}  // namespace fern::lua
