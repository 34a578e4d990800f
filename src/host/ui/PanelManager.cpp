/*
 * Shows, tracks and removes UI panels by name on a stack of layers. Instance copies the built-in
 * template, and the manager's awake claims the static instance and builds the layers;
 * ShowPanel_PFB then copies a panel, hands it to a layer and notes it in m_panelsIndex. That map
 * and the layers' own lists describe the same panels, so the methods that drop a panel update
 * both. The removal bin is a transform that awake deactivates, ReadyToRemove fills and lateUpdate
 * empties.
 */
#include "host/ui/PanelManager.h"

#include <string>

#include "engine/core/Engine.h"
#include "engine/core/Instantiate.h"
#include "engine/core/Log.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Template.h"
#include "engine/core/Transform.h"
#include "engine/render/Camera.h"
#include "engine/ui/Canvas.h"
#include "host/ui/PanelBehaviour.h"
#include "host/ui/PostProcessSwitches.h"
#include "host/ui/RapidBlurEffect.h"

namespace fern::host::Game {

namespace {

// Layers 0..6: what "every layer" means for removal (the top messages stay).
constexpr int kClearableLayers = PanelConfig::layer_topmsg;

const char* boolText(bool b) {
    return b ? "True" : "False";
}

}  // namespace

Ref<PanelManager> PanelManager::_instance;

PanelManager* PanelManager::live() {
    // The reference can outlast the manager it points to, so a destroyed one is reported as null.
    return _instance.alive() ? _instance.get() : nullptr;
}

PanelManager* PanelManager::Instance() {
    if (PanelManager* manager = live()) return manager;
    Engine* engine = Engine::current();
    if (!engine) {
        Log::error("PanelManager.Instance: no engine is running");
        return nullptr;
    }
    std::string error;
    Template* tmpl = engine->resources().loadTemplate(kTemplateName, &error);
    SceneObject* object = tmpl ? instantiate(*engine, *tmpl, nullptr, &error) : nullptr;
    if (!object) {
        Log::error("PanelManager.Instance: cannot make the built-in template \"" + std::string(kTemplateName) +
                   "\": " + error);
        return nullptr;
    }
    // Activation comes before the check below because awake, not this method, sets _instance.
    object->setActive(true);
    if (!live()) {
        Log::error("PanelManager.Instance: the template \"" + std::string(kTemplateName) +
                   "\" has no PanelManager on its root");
        // Without a manager the copy is of no use, and leaving it would add one more object to the
        // world on every further call.
        engine->world().destroy(object);
    }
    return live();
}

Camera* PanelManager::UICamera() {
    PanelManager* manager = live();
    return manager ? manager->uiCamera() : nullptr;
}

void PanelManager::UnInstance() {
    if (PanelManager* manager = live()) manager->sceneObject()->world().destroy(manager->sceneObject());
    // Cleared here rather than left to onDestroy, so the next Instance call makes a new manager
    // even if the old object is still waiting to be destroyed.
    _instance = nullptr;
}

void PanelManager::awake() {
    SceneObject* self = sceneObject();
    // The first live manager wins: a second one removes its whole object and returns before it
    // touches the instance or builds layers.
    if (PanelManager* other = live(); other && other != this) {
        self->world().destroy(self);
        return;
    }
    _instance = this;
    self->setName(kTemplateName);
    if (Engine* engine = Engine::current()) engine->scenes().dontDestroyOnLoad(self);

    if (WaittingPanel) WaittingPanel->setActive(false);
    if (pfb_layerRoot) pfb_layerRoot->setActive(false);
    if (m_fps) m_fps->setActive(false);
    if (m_cashRT) m_cashRT->sceneObject()->setActive(false);
    transform()->setLocalScale({1, 1, 1});
    transform()->setLocalPosition({0, 0, 0});

    if (Camera* camera = m_uiCamera.get()) {
        // With the default distance of 10 the far plane is 9 * 10 = 90, beyond the deepest layer
        // at 80, and the near plane of -10 leaves room in front of the nearest layer at 10.
        camera->setNearClipPlane(-10.0f);
        camera->setFarClipPlane(9.0f * static_cast<float>(m_LayerPosDistance));
    }
    // By default 9 * 1000 = 9000, above the top layer's base order of 8000 and below
    // MaxSortingOrder, 10000.
    if (Canvas* top = m_topCamvas.get()) top->setSortingOrder(9 * m_LayerSortOrderDistance);
    createLayers();
}

void PanelManager::createLayers() {
    // Every slot starts as null, so a layer that cannot be made leaves a gap that layer() reports
    // as null, and the other indexes still match E_PanelLayer.
    m_Layers.assign(PanelConfig::layer_count, nullptr);
    if (!pfb_layerRoot || !pfb_layerRoot->getComponent<LayerRoot>() || !m_UIRoot) {
        Log::error("PanelManager: the template needs a layer template with a LayerRoot and a UI root");
        return;
    }
    for (int i = 0; i < PanelConfig::layer_count; ++i) {
        SceneObject* object = instantiate(*pfb_layerRoot, m_UIRoot.get());
        if (!object) continue;
        // awake has deactivated the layer template, so its copies have to be switched on.
        object->setActive(true);
        object->setName(std::string(PanelConfig::LayerName(i)));
        // Depth falls as the index rises. With the default distances layer 0 gets depth (8 - 0) *
        // 10 = 80 and order 1000, and layer 7 gets depth 10 and order 8000.
        const float depth = static_cast<float>((PanelConfig::layer_count - i) * m_LayerPosDistance);
        object->transform()->setLocalScale({1, 1, 1});
        object->transform()->setLocalPosition({0, 0, depth});
        LayerRoot* layer = object->getComponent<LayerRoot>();
        layer->setManager(this);
        layer->SetData(m_LayerSortOrderDistance * (i + 1), depth);
        layer->m_panelIndex = 0;
        m_Layers[static_cast<size_t>(i)] = layer;
    }
}

void PanelManager::onDestroy() {
    // A rejected duplicate, or an old manager destroyed after its successor took over, must not
    // clear the current instance.
    if (_instance.get() == this) _instance = nullptr;
}

void PanelManager::lateUpdate() {
    emptyBin();
}

void PanelManager::emptyBin() {
    Transform* bin = m_cashRT.get();
    if (!bin) return;
    World& world = sceneObject()->world();
    // Counting down keeps the remaining indexes valid even if destroying an object detaches it at
    // once.
    for (int i = bin->childCount() - 1; i >= 0; --i)
        world.destroy(bin->child(i)->sceneObject());
}

LayerRoot* PanelManager::layer(int index) const {
    // Before awake the list is empty, so the size check also covers calls made too early.
    if (index < 0 || static_cast<size_t>(index) >= m_Layers.size()) return nullptr;
    return m_Layers[static_cast<size_t>(index)].get();
}

SceneObject* PanelManager::ShowPanel_PFB(Object* pfb, int layerIndex, const std::string& name) {
    if (!pfb || pfb->isDestroyed()) {
        Log::warning("PanelManager.ShowPanel_PFB: nothing to show as '" + name + "'");
        return nullptr;
    }
    // Checked before copying, so a wrong index costs no instantiation.
    if (!layer(layerIndex)) {
        Log::error("PanelManager.ShowPanel_PFB: no layer " + std::to_string(layerIndex) + " for '" + name + "'");
        return nullptr;
    }
    SceneObject* copy = nullptr;
    if (auto* tmpl = objectCast<Template>(pfb))
        copy = instantiate(*tmpl);
    else if (auto* original = objectCast<SceneObject>(pfb))
        copy = instantiate(*original);
    else
        Log::warning("PanelManager.ShowPanel_PFB: '" + name + "' is a " + std::string(pfb->type().name) +
                     ", not a template or a scene object");
    if (!copy) return nullptr;
    copy->setName(name);
    if (!copy->getComponent<PanelBehaviour>()) copy->addComponent<PanelBehaviour>();
    if (!ShowPanel(copy, layerIndex)) {
        // ShowPanel did not take the copy, so it is still owned here and would otherwise stay in
        // the world.
        copy->world().destroy(copy);
        return nullptr;
    }
    return copy;
}

SceneObject* PanelManager::ShowPanel(SceneObject* obj, int layerIndex) {
    LayerRoot* target = layer(layerIndex);
    if (!obj || !target) return nullptr;
    obj->setActive(true);
    // The new panel is added before the old one of that name is removed, so a failed AddPanel
    // leaves the old one on screen.
    Transform* root = target->AddPanel(obj);
    if (!root) return nullptr;
    // The panel shown under this name so far goes to the bin first.
    RemovePanel(obj->name());
    // Written only after RemovePanel, which erases the entry of this name and would otherwise
    // remove the new panel. The id is kept beside the reference because it still identifies the
    // root once the reference is dead.
    m_panelsIndex[obj->name()] = PanelIndex{layerIndex, root, root->instanceId()};
    return obj;
}

void PanelManager::RemovePanel(std::string_view name) {
    auto it = m_panelsIndex.find(name);
    if (it == m_panelsIndex.end()) return;
    if (LayerRoot* owner = layer(it->second.layer)) owner->RemovePanelById(it->second.rootId);
    m_panelsIndex.erase(it);
}

void PanelManager::RemoveAllPanel(int layerIndex) {
    if (layerIndex < 0 || layerIndex > PanelConfig::layer_count) {
        Log::warning("PanelManager.RemoveAllPanel: no layer " + std::to_string(layerIndex));
        return;
    }
    auto clear = [this](int index) {
        LayerRoot* owner = layer(index);
        if (!owner) return;
        // A name is erased only if its entry points to this layer; a panel of the same name
        // recorded on another layer keeps its entry.
        for (const std::string& name : owner->RemoveAllPanels())
            if (auto it = m_panelsIndex.find(name); it != m_panelsIndex.end() && it->second.layer == index)
                m_panelsIndex.erase(it);
    };
    if (layerIndex != PanelConfig::layer_count) {
        clear(layerIndex);
        return;
    }
    for (int i = 0; i < kClearableLayers; ++i) {
        clear(i);
        // Clearing every layer also shows those hidden by SetLayerVisible, whereas clearing a
        // single layer leaves its visibility alone.
        if (LayerRoot* owner = layer(i)) owner->sceneObject()->setActive(true);
    }
    Log::info("RemoveAllPanel,check left:" + std::to_string(m_panelsIndex.size()));
}

bool PanelManager::IsShowOnTop(std::string_view panelName) const {
    auto it = m_panelsIndex.find(panelName);
    if (it == m_panelsIndex.end()) return false;
    LayerRoot* owner = layer(it->second.layer);
    return owner && owner->IsOnTop(it->second.rootT.get());
}

void PanelManager::MoveToLayerTop(std::string_view panelName) {
    auto it = m_panelsIndex.find(panelName);
    if (it == m_panelsIndex.end()) return;
    if (LayerRoot* owner = layer(it->second.layer)) owner->MoveToTop(it->second.rootT.get());
}

void PanelManager::SetLayerVisible(int layerIndex, bool visible) {
    if (LayerRoot* owner = layer(layerIndex)) owner->sceneObject()->setActive(visible);
}

bool PanelManager::IsLayerVisible(int layerIndex) const {
    LayerRoot* owner = layer(layerIndex);
    return owner && owner->sceneObject()->activeSelf();
}

Transform* PanelManager::GetPanel(std::string_view name) {
    auto it = m_panelsIndex.find(name);
    if (it == m_panelsIndex.end()) return nullptr;
    if (it->second.rootT.alive()) return it->second.rootT.get();
    // The root died without RemovePanel, so the layer has to drop its record by id before the
    // entry holding that id is erased.
    if (LayerRoot* owner = layer(it->second.layer)) owner->ForgetPanel(it->second.rootId);
    m_panelsIndex.erase(it);
    return nullptr;
}

void PanelManager::ReadyToRemove(Transform* panel) {
    if (!panel) return;
    if (!m_cashRT) {
        // No bin in the template: the panel goes at the end of the frame all the same.
        panel->sceneObject()->world().destroy(panel->sceneObject());
        return;
    }
    panel->setParent(m_cashRT.get(), false);
}

void PanelManager::SetAntialiasing(bool b, int level) {
    Camera* camera = m_uiCamera.get();
    Component* stack = camera ? PostProcessSwitches::Find(camera->sceneObject()) : nullptr;
    if (!stack) {
        Log::info("PanelManager.SetAntialiasing: no post-processing on the UI camera");
        return;
    }
    PostProcessSwitches::Set(*stack, PostProcessSwitches::kAntialiasing, b);
    // The quality is written only when switching on; switching off leaves the previous level in
    // the component.
    if (b) PostProcessSwitches::Set(*stack, PostProcessSwitches::kFxaaQuality, level);
    Log::info("-------------UICamera SetAntialiasing--------------------");
    Log::info(b ? "open" : "close");
    Log::info("level = " + std::to_string(level));
}

void PanelManager::SetBloomEnable(bool b) {
    Camera* camera = m_uiCamera.get();
    Component* stack = camera ? PostProcessSwitches::Find(camera->sceneObject()) : nullptr;
    if (!stack) {
        Log::info("PanelManager.SetBloomEnable: no post-processing on the UI camera");
        return;
    }
    PostProcessSwitches::Set(*stack, PostProcessSwitches::kSceneBloom, b);
    // HDR on the UI camera follows bloom in both directions, so any other use of HDR there is
    // overridden by this call.
    camera->setAllowHDR(b);
    Log::info(std::string("-------------UICamera SetBloom:") + boolText(b));
}

void PanelManager::SetBlurEnable(bool b) {
    Camera* camera = m_uiCamera.get();
    if (!camera) return;
    SceneObject* holder = camera->sceneObject();
    RapidBlurEffect* blur = holder->getComponent<RapidBlurEffect>();
    if (b) {
        // An existing effect is reused, so repeated calls with true do not stack several blurs on
        // the camera.
        if (!blur) blur = holder->addComponent<RapidBlurEffect>();
        blur->setEnabled(true);
    } else if (blur) {
        // Switching off removes the component, so the next switch-on starts from a new one with
        // its default values.
        holder->world().destroy(blur);
    }
}

void PanelManager::SetPfsVisible(bool b) {
    if (m_fps) m_fps->setActive(b);
}

}  // namespace fern::host::Game
