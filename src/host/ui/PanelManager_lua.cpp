/*
 * Publishes the panel system to Lua: the layer enumeration, the manager, the panel behaviours and
 * the blur effect. bindPanels is the entry point; it registers the components first and then binds
 * the classes group by group. Most manager methods are bound directly, while lambdas adapt those
 * that take a string_view or are static. The manager's calls thus run the same code for scripts as
 * for the host.
 */
#include <string>

#include "engine/core/Object.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Transform.h"
#include "engine/lua/Class.h"
#include "host/HostBindings.h"
#include "host/ui/LayerRoot.h"
#include "host/ui/PanelBehaviour.h"
#include "host/ui/PanelComponents.h"
#include "host/ui/PanelConfig.h"
#include "host/ui/PanelManager.h"
#include "host/ui/RapidBlurEffect.h"

namespace fern::host {

// Declared outside the unnamed namespace so that they refer to functions with external linkage;
// inside it they would be separate functions without a body.
void bindScreenFitting(lua_State* L);
void bindSizeKeeping(lua_State* L);

namespace {

void bindPanelConfig(lua_State* L) {
    lua::Enum layers(L, "PanelConfig.E_PanelLayer");
    // LayerName returns a string_view, which promises no terminating zero, so each name is copied
    // into a std::string that lives until the call ends. The value is the loop index, which
    // requires kLayerNames to stay in enumeration order.
    for (int i = 0; i < PanelConfig::layer_count; ++i)
        layers.value(std::string(PanelConfig::LayerName(i)).c_str(), i);
    // Added by hand because LayerName(8) is empty. Scripts pass it to RemoveAllPanel to clear
    // layers 0 to 6.
    layers.value("layer_count", static_cast<int>(PanelConfig::layer_count));
}

void bindPanelManager(lua_State* L) {
    using Game::PanelManager;
    // Reading Instance can create the manager, while IsValied and UICamera only look at a live
    // one. A script that merely wants to know whether the UI exists should therefore read IsValied
    // first.
    lua::Class<PanelManager>(L, "Game.PanelManager")
        .base<Component>()
        .staticProperty("Instance", [] { return PanelManager::Instance(); })
        .staticProperty("IsValied", [] { return PanelManager::IsValied(); })
        .staticProperty("UICamera", [] { return PanelManager::UICamera(); })
        .staticMethod("UnInstance", [] { PanelManager::UnInstance(); })
        .method("ShowPanel_PFB",
                [](PanelManager& m, Object* pfb, int layer, const std::string& name) {
                    // The result is null when the copy or the show fails, so scripts have to test
                    // it before use.
                    return m.ShowPanel_PFB(pfb, layer, name);
                })
        .method("RemovePanel", [](PanelManager& m, const std::string& name) { m.RemovePanel(name); })
        .method("RemoveAllPanel", &PanelManager::RemoveAllPanel)
        .method("IsShowOnTop", [](const PanelManager& m, const std::string& name) { return m.IsShowOnTop(name); })
        .method("MoveToLayerTop", [](PanelManager& m, const std::string& name) { m.MoveToLayerTop(name); })
        .method("SetLayerVisible", &PanelManager::SetLayerVisible)
        .method("IsLayerVisible", &PanelManager::IsLayerVisible)
        .method("GetPanel", [](PanelManager& m, const std::string& name) { return m.GetPanel(name); })
        .method("IsPanelShow", [](PanelManager& m, const std::string& name) { return m.IsPanelShow(name); })
        .method("MaxSortingOrder", &PanelManager::MaxSortingOrder)
        .method("ReadyToRemove", &PanelManager::ReadyToRemove)
        .method("SetAntialiasing", &PanelManager::SetAntialiasing)
        .method("SetBloomEnable", &PanelManager::SetBloomEnable)
        .method("SetBlurEnable", &PanelManager::SetBlurEnable)
        .method("SetPfsVisible", &PanelManager::SetPfsVisible)
        .property(
            "WaittingPanel", [](const PanelManager& m) { return m.WaittingPanel.get(); },
            [](PanelManager& m, SceneObject* panel) { m.WaittingPanel = panel; })
        .property(
            "m_ComEffectRoot", [](const PanelManager& m) { return m.m_ComEffectRoot.get(); },
            [](PanelManager& m, Transform* root) { m.m_ComEffectRoot = root; });
    // Host side only: scripts reach layers as components, without members.
    lua::Class<LayerRoot>(L, "LayerRoot").base<Component>();
}

void bindPanelBehaviours(lua_State* L) {
    // Derived from the widget wrappers' UGUIBehaviour, which is bound before these.
    lua::Class<PanelBehaviour>(L, "PanelBehaviour").base<Game::UGUIBehaviour>();
    // The pause function arrives as a LuaFunctionRef that the method takes by value and moves into
    // its node.
    lua::Class<PanelBehaviourExt>(L, "PanelBehaviourExt")
        .base<Game::UGUIBehaviour>()
        .method("OnRegistPauseNode", &PanelBehaviourExt::OnRegistPauseNode);
}

void bindRapidBlurEffect(lua_State* L) {
    // The static values are shared by all blur effects, and update copies them over the three
    // fields. A script that wants a lasting change on a running effect writes ChangeValue,
    // ChangeValue2 or ChangeValue3, because a value written to a field is replaced at the next
    // update.
    lua::Class<RapidBlurEffect>(L, "RapidBlurEffect")
        .base<Component>()
        .staticProperty(
            "ChangeValue", [] { return RapidBlurEffect::ChangeValue; },
            [](int v) { RapidBlurEffect::ChangeValue = v; })
        .staticProperty(
            "ChangeValue2", [] { return RapidBlurEffect::ChangeValue2; },
            [](float v) { RapidBlurEffect::ChangeValue2 = v; })
        .staticProperty(
            "ChangeValue3", [] { return RapidBlurEffect::ChangeValue3; },
            [](int v) { RapidBlurEffect::ChangeValue3 = v; })
        .field("DownSampleNum", &RapidBlurEffect::DownSampleNum)
        .field("BlurSpreadSize", &RapidBlurEffect::BlurSpreadSize)
        .field("BlurIterations", &RapidBlurEffect::BlurIterations);
}

}  // namespace

void bindPanels(lua_State* L) {
    // Component registration does not use the Lua state, so it needs nothing from the bindings
    // below.
    registerPanelComponents();
    bindPanelConfig(L);
    bindPanelManager(L);
    bindPanelBehaviours(L);
    bindRapidBlurEffect(L);
    bindSizeKeeping(L);
    bindScreenFitting(L);
}

}  // namespace fern::host
