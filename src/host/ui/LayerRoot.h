#pragma once

#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Ref.h"

namespace fern {
class Canvas;
class SceneObject;
class Transform;
}  // namespace fern

namespace fern::host {

class AutioCanvasScale;
namespace Game {
class PanelManager;
}

// One of the panel manager's eight layers: the panels shown on it, back to front, and the drawing orders
// handed out to them. Each show or move to the front takes the next step of 50 above the layer's base
// order; the count starts again only when the layer empties.
class LayerRoot : public Component {
public:
    FERN_OBJECT(LayerRoot, Component)

    static constexpr const char* ROOT_NAME = "_RT";
    static constexpr int kOrderStep = 50;

    // One shown panel.
    struct PanelNode {
        Ref<Transform> t;            // the root: the panel itself when it has its own canvas, else its "_RT"
        Ref<Canvas> c;               // the canvas the panel draws with, or null
        Ref<AutioCanvasScale> autoCS;
        int sortOrder = 0;           // the drawing order last given to it
        int rootId = 0;              // the root's instance id: finds the node after the root was destroyed
        std::string name;            // the name the panel was shown under
    };

    void awake() override;

    void SetData(int sortOrder, float pos);
    // Puts the panel on this layer in front of the others; returns its root, or null when the panel needs a
    // wrapping root and the layer has no root template.
    Transform* AddPanel(SceneObject* panelObj);
    // Takes the panel off the layer into the manager's removal bin; returns the name it was shown under ("" for
    // a root that is not on this layer).
    std::string RemovePanel(Transform* rootT);
    // The same by the root's instance id, for roots that may have been destroyed meanwhile.
    std::string RemovePanelById(int rootId);
    std::vector<std::string> RemoveAllPanels();
    bool IsOnTop(const Transform* rootT) const;
    void MoveToTop(Transform* rootT);
    void ReFreshOrders(PanelNode& node);
    // Forgets the node of a root that was destroyed from outside; true when there was one.
    bool ForgetPanel(int rootId);

    void setManager(Game::PanelManager* manager) { m_manager = manager; }
    const std::vector<PanelNode>& panels() const { return m_panelList; }

    Ref<SceneObject> pfb_panelRoot;
    int m_panelIndex = 0;
    int m_sortOrder = 0;
    float m_startPosition = 0.0f;

private:
    std::vector<PanelNode>::iterator findNode(int rootId);
    void toBin(Transform* root);

    Ref<Transform> _t;
    Ref<Game::PanelManager> m_manager;
    std::vector<PanelNode> m_panelList;
};

}  // namespace fern::host
