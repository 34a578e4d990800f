/*
 * Manages the panels of one UI layer as a list whose last entry is the top one. AddPanel() chooses
 * or builds a root for the panel, attaches it to the layer and appends it; ReFreshOrders() then
 * assigns the next drawing order and sets up the canvas. Removal takes the node off the list
 * before its root goes to the manager, or is destroyed when there is none. Later calls identify a
 * panel by the root that AddPanel() returned.
 */
#include "host/ui/LayerRoot.h"

#include <algorithm>

#include "engine/core/Instantiate.h"
#include "engine/core/Log.h"
#include "engine/core/RectTransform.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Transform.h"
#include "engine/core/World.h"
#include "engine/render/Renderer.h"
#include "engine/ui/Canvas.h"
#include "host/ui/AutioCanvasScale.h"
#include "host/ui/PanelManager.h"

namespace fern::host {

void LayerRoot::awake() {
    _t = transform();
}

// Both values are read when a panel is added or raised, so panels already placed keep their old
// order and distance until then.
void LayerRoot::SetData(int sortOrder, float pos) {
    m_sortOrder = sortOrder;
    m_startPosition = pos;
}

Transform* LayerRoot::AddPanel(SceneObject* panelObj) {
    if (!panelObj) return nullptr;
    PanelNode node;
    node.name = panelObj->name();
    RectTransform* rect = panelObj->rectTransform();
    if (!rect) {
        // A non-UI panel (a 3D view): it is its own root and may hold a canvas somewhere below.
        node.t = panelObj->transform();
        // May stay null; such a panel gets no scaler, and only its renderers are ordered.
        node.c = panelObj->getComponentInChildren<Canvas>();
    } else if (auto* own = panelObj->getComponent<Canvas>()) {
        node.t = rect;
        node.c = own;
    } else {
        if (!pfb_panelRoot) {
            Log::error("LayerRoot '" + sceneObject()->name() + "': no panel root template to hold '" + node.name +
                       "'");
            return nullptr;
        }
        // A UI panel without a canvas is wrapped in a copy of the template, and the wrapper, not
        // the panel, becomes the root.
        SceneObject* root = instantiate(*pfb_panelRoot);
        if (!root) return nullptr;
        root->setActive(true);
        root->setName(node.name + ROOT_NAME);
        rect->setParent(root->transform(), false);
        rect->setPivot({0.5f, 0.5f});
        // Anchors at opposite corners with a zero size delta make the panel fill its wrapper.
        rect->setAnchorMin({0, 0});
        rect->setAnchorMax({1, 1});
        rect->setSizeDelta({0, 0});
        rect->setLocalScale({1, 1, 1});
        rect->setAnchoredPosition({0, 0});
        node.t = root->transform();
        node.c = root->getComponent<Canvas>();
    }
    node.t->setParent(_t.get(), false);
    node.t->setLocalScale({1, 1, 1});
    // The id belongs to the root, so for a wrapped panel the panel's own id finds nothing.
    node.rootId = node.t->instanceId();
    if (Canvas* canvas = node.c.get()) {
        SceneObject* holder = canvas->sceneObject();
        node.autoCS = holder->getComponent<AutioCanvasScale>();
        if (!node.autoCS) node.autoCS = holder->addComponent<AutioCanvasScale>();
    }
    m_panelList.push_back(std::move(node));
    ReFreshOrders(m_panelList.back());
    return m_panelList.back().t.get();
}

std::vector<LayerRoot::PanelNode>::iterator LayerRoot::findNode(int rootId) {
    return std::find_if(m_panelList.begin(), m_panelList.end(),
                        [rootId](const PanelNode& n) { return n.rootId == rootId; });
}

void LayerRoot::toBin(Transform* root) {
    if (!root) return;
    if (m_manager)
        m_manager->ReadyToRemove(root);
    else
        root->sceneObject()->world().destroy(root->sceneObject());
}

std::string LayerRoot::RemovePanel(Transform* rootT) {
    return rootT ? RemovePanelById(rootT->instanceId()) : std::string();
}

std::string LayerRoot::RemovePanelById(int rootId) {
    auto it = findNode(rootId);
    if (it == m_panelList.end()) return {};
    // Moved out before the erase, because the root and the name are still needed afterwards.
    PanelNode node = std::move(*it);
    m_panelList.erase(it);
    toBin(node.t.get());
    // The index restarts only when no panel is left; restarting earlier could give a new panel an
    // order below one still listed.
    if (m_panelList.empty()) m_panelIndex = 0;
    return node.name;
}

std::vector<std::string> LayerRoot::RemoveAllPanels() {
    // The list is emptied first, so it holds none of these panels while their roots are handed
    // over.
    std::vector<PanelNode> nodes = std::move(m_panelList);
    m_panelList.clear();
    m_panelIndex = 0;
    std::vector<std::string> names;
    for (PanelNode& node : nodes) {
        toBin(node.t.get());
        names.push_back(std::move(node.name));
    }
    return names;
}

bool LayerRoot::IsOnTop(const Transform* rootT) const {
    return rootT && !m_panelList.empty() && m_panelList.back().t.get() == rootT;
}

void LayerRoot::MoveToTop(Transform* rootT) {
    if (!rootT) return;
    auto it = findNode(rootT->instanceId());
    if (it == m_panelList.end()) return;
    PanelNode node = std::move(*it);
    m_panelList.erase(it);
    // The other panels keep their orders; the raised one just takes the next, higher number.
    m_panelList.push_back(std::move(node));
    ReFreshOrders(m_panelList.back());
}

void LayerRoot::ReFreshOrders(PanelNode& node) {
    // With a base of 1000, a step of 50 and index 2, the order is 1100 and the next panel gets
    // 1150.
    const int order = m_sortOrder + kOrderStep * m_panelIndex;
    ++m_panelIndex;
    if (AutioCanvasScale* scale = node.autoCS.get()) scale->InitCanvas(m_manager.get(), m_startPosition, order);
    if (Transform* root = node.t.get()) {
        // Renderers keep their offset from the panel's order.
        for (Component* c : root->sceneObject()->getComponentsInChildren(Renderer::staticType(), true)) {
            auto* r = static_cast<Renderer*>(c);
            // A renderer at 103 in a panel moving from 100 to 300 ends at 303.
            r->setSortingOrder(order + (r->sortingOrder() - node.sortOrder));
        }
    }
    // Stored last, since the loop above needs the previous order to work out the offsets.
    node.sortOrder = order;
}

// Drops the entry without touching the root object, unlike the Remove methods; false means the id
// wasn't listed.
bool LayerRoot::ForgetPanel(int rootId) {
    auto it = findNode(rootId);
    if (it == m_panelList.end()) return false;
    m_panelList.erase(it);
    return true;
}

}  // namespace fern::host
