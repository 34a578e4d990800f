#pragma once

#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/render/Camera.h"
#include "host/ui/LayerRoot.h"
#include "host/ui/PanelConfig.h"

namespace fern {
class Canvas;
class Object;
class SceneObject;
class Transform;
}  // namespace fern

namespace fern::host::Game {

// Every screen of the game is a panel: a copy of a UI template shown on one of eight stacked layers. The
// manager owns the UI root, the UI camera and the layers, keeps one panel per name, hands out the drawing
// orders that keep later panels in front, and removes panels by moving them into a hidden bin that is
// emptied after every frame's updates. One instance, made from the built-in template "PanelManager".
class PanelManager : public Component {
public:
    FERN_OBJECT(PanelManager, Component)

    static constexpr const char* kTemplateName = "PanelManager";
    static constexpr int kDefaultSortOrderDistance = 1000;
    static constexpr int kDefaultPosDistance = 10;

    struct PanelIndex {
        int layer = 0;
        Ref<Transform> rootT;
        int rootId = 0;
    };

    // The instance, made from the built-in template when none is live (null, with an error, when the
    // template cannot be had).
    static PanelManager* Instance();
    // The live instance without making one.
    static PanelManager* live();
    static bool IsValied() { return live() != nullptr; }
    static Camera* UICamera();
    static void UnInstance();

    // Shows a copy of `pfb` (a template or a scene object) on `layer` under `name`, replacing a panel shown
    // under that name. The copy, or null when there is nothing to copy or the show fails.
    SceneObject* ShowPanel_PFB(Object* pfb, int layer, const std::string& name);
    void RemovePanel(std::string_view name);
    // One layer's panels; with layer_count, those of every layer but layer_topmsg.
    void RemoveAllPanel(int layerIndex);
    bool IsShowOnTop(std::string_view panelName) const;
    void MoveToLayerTop(std::string_view panelName);
    void SetLayerVisible(int layer, bool visible);
    bool IsLayerVisible(int layer) const;
    // The panel's root, or null; a root destroyed from outside is forgotten here.
    Transform* GetPanel(std::string_view name);
    bool IsPanelShow(std::string_view name) { return GetPanel(name) != nullptr; }
    int MaxSortingOrder() const { return 10 * m_LayerSortOrderDistance; }
    // Hides the panel in the removal bin; it is destroyed after this frame's updates.
    void ReadyToRemove(Transform* panel);
    void SetAntialiasing(bool b, int level);
    void SetBloomEnable(bool b);
    void SetBlurEnable(bool b);
    void SetPfsVisible(bool b);

    Camera* uiCamera() const { return m_uiCamera.get(); }
    LayerRoot* layer(int index) const;
    const std::map<std::string, PanelIndex, std::less<>>& panelsIndex() const { return m_panelsIndex; }

    void awake() override;
    void lateUpdate() override;
    void onDestroy() override;

    // Filled by the template.
    Ref<SceneObject> pfb_layerRoot;
    Ref<Transform> m_UIRoot;
    int m_LayerSortOrderDistance = kDefaultSortOrderDistance;
    int m_LayerPosDistance = kDefaultPosDistance;
    Ref<Transform> m_cashRT;
    Ref<SceneObject> m_fps;
    Ref<SceneObject> WaittingPanel;
    Ref<Canvas> m_topCamvas;
    Ref<Camera> m_uiCamera;
    Ref<Transform> m_ComEffectRoot;

private:
    SceneObject* ShowPanel(SceneObject* obj, int layer);
    void createLayers();
    void emptyBin();

    static Ref<PanelManager> _instance;

    std::vector<Ref<LayerRoot>> m_Layers;
    std::map<std::string, PanelIndex, std::less<>> m_panelsIndex;
};

}  // namespace fern::host::Game
