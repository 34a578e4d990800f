#pragma once

#include <string>

#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/lua/LuaFunctionRef.h"
#include "host/bridge/LuaHandleNode.h"

namespace fern {
class RectTransform;
class Transform;
}  // namespace fern

namespace fern::host {

// The component scripts attach to a scene object to hear its lifecycle ("Start", "OnEnable", "OnDisable",
// "OnDestroy") and free-form events, all through one handle. Subclasses override the lifecycle entries
// (usually only OnDestroy) and run the base entry inside theirs.
class BaseBehaviour : public Component {
public:
    FERN_OBJECT(BaseBehaviour, Component)

    // The object's rectangle transform (null unless a UI object) and transform, looked up once.
    RectTransform* RT();
    Transform* T();

    bool RegistHandle(lua::LuaFunctionRef handle);
    void UnRegistHandle();
    LuaHandleNode& handleNode() { return m_handle; }

    virtual void OnEvent(const std::string& msg);
    virtual void Start();
    virtual void OnEnable();
    virtual void OnDisable();
    // Sends "OnDestroy", then unregisters the handle (also when the script's clean-up raises).
    virtual void OnDestroy();

    void start() override { Start(); }
    void onEnable() override { OnEnable(); }
    void onDisable() override { OnDisable(); }
    void onDestroy() override { OnDestroy(); }

protected:
    Ref<RectTransform> _rt;
    Ref<Transform> _t;
    LuaHandleNode m_handle;
};

}  // namespace fern::host
