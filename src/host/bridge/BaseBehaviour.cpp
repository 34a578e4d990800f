/*
 * Forwards a component's lifecycle and free-form events to one script handle, passing the event
 * name as the argument, and caches the object's transforms.
 */
#include "host/bridge/BaseBehaviour.h"

#include <string_view>

#include "engine/core/RectTransform.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Transform.h"

namespace fern::host {

RectTransform* BaseBehaviour::RT() {
    // Only a found transform is kept; after a null result the next call asks the scene object
    // again.
    if (!_rt && sceneObject()) _rt = sceneObject()->rectTransform();
    return _rt.get();
}

Transform* BaseBehaviour::T() {
    if (!_t && sceneObject()) _t = sceneObject()->transform();
    return _t.get();
}

bool BaseBehaviour::RegistHandle(lua::LuaFunctionRef handle) {
    return m_handle.RegistHandle(std::move(handle), true);
}

void BaseBehaviour::UnRegistHandle() {
    m_handle.UnRegistHandle();
}

void BaseBehaviour::OnEvent(const std::string& msg) {
    m_handle.CallHandle(std::string_view(msg));
}

void BaseBehaviour::Start() {
    m_handle.CallHandle(std::string_view("Start"));
}

void BaseBehaviour::OnEnable() {
    m_handle.CallHandle(std::string_view("OnEnable"));
}

void BaseBehaviour::OnDisable() {
    m_handle.CallHandle(std::string_view("OnDisable"));
}

void BaseBehaviour::OnDestroy() {
    // The destructor unregisters on both the normal and the throwing way out, and only after the
    // call, so the handle is still there to receive "OnDestroy".
    struct Release {
        LuaHandleNode& node;
        ~Release() { node.UnRegistHandle(); }
    } release{m_handle};
    m_handle.CallHandle(std::string_view("OnDestroy"));
}

}  // namespace fern::host
