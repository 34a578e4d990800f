/*
 * Moves renderers and canvases of a UI subtree through the drawing order. The static operations
 * share one helper that adds a signed delta to whatever order an object has, so a lift and a
 * recovery with the same number cancel out. The start-up pass has its own loop instead: it takes a
 * base from the nearest canvas, or failing that from the panel manager, and touches only renderers
 * whose order is still relative.
 */
#include "host/ui/SPRenderOrder.h"

#include <algorithm>

#include "engine/core/SceneObject.h"
#include "engine/core/Transform.h"
#include "engine/render/Renderer.h"
#include "engine/ui/Canvas.h"
#include "host/ui/PanelManager.h"

namespace fern::host {

namespace {

template <class T>
std::vector<T*> allUnder(const SceneObject* obj) {
    std::vector<T*> out;
    for (Component* c : obj->getComponentsInChildren(T::staticType(), true))
        out.push_back(static_cast<T*>(c));
    return out;
}

// Shifts every renderer and sorting-overriding canvas under `obj`; returns the largest new order (or
// `floor` when there is none larger).
int shiftOrders(const SceneObject* obj, int delta, int floor) {
    // Starting at the floor keeps low results from pulling the answer down: with floor and delta
    // 1000, a renderer at -5 becomes 995 and the result stays 1000, while one at 7 raises it to
    // 1007.
    int highest = floor;
    for (Renderer* r : allUnder<Renderer>(obj)) {
        r->setSortingOrder(r->sortingOrder() + delta);
        highest = std::max(highest, r->sortingOrder());
    }
    for (Canvas* c : allUnder<Canvas>(obj)) {
        if (!c->overrideSorting()) continue;
        c->setSortingOrder(c->ownSortingOrder() + delta);
        highest = std::max(highest, c->ownSortingOrder());
    }
    return highest;
}

}  // namespace

Canvas* SortingWindow::NearestCanvas(const SceneObject* object) {
    for (const Transform* t = object ? object->transform() : nullptr; t; t = t->parent())
        if (auto* canvas = t->sceneObject()->getComponent<Canvas>()) return canvas;
    return nullptr;
}

int SortingWindow::TopOrder() {
    Game::PanelManager* manager = Game::PanelManager::live();
    return (manager ? manager->m_LayerSortOrderDistance : Game::PanelManager::kDefaultSortOrderDistance) * 10;
}

int SPRenderOrder::GetCanvasBaseOrder(const SceneObject* obj) {
    // The search starts at the parent, so a canvas on the object itself does not count.
    if (!obj || !obj->transform()->parent()) return 0;
    Canvas* canvas = SortingWindow::NearestCanvas(obj->transform()->parent()->sceneObject());
    return canvas ? canvas->sortingOrder() : 0;
}

int SPRenderOrder::ForceCanvasTop(Transform* t) {
    if (!t) return 0;
    const int top = SortingWindow::TopOrder();
    SceneObject* object = t->sceneObject();
    // The shift comes before the canvas is added; a canvas added first would be shifted too and
    // end at twice the top order.
    int highest = shiftOrders(object, top, top);
    if (!object->getComponent<Canvas>()) {
        Canvas* canvas = object->addComponent<Canvas>();
        canvas->setOverrideSorting(true);
        canvas->setSortingOrder(top);
    }
    return highest;
}

void SPRenderOrder::ForceRenderOrder(const SceneObject* obj, int baseOrder) {
    if (obj) shiftOrders(obj, baseOrder, 0);
}

void SPRenderOrder::RecoverRenderOrder(const SceneObject* obj, int baseOrder) {
    if (obj) shiftOrders(obj, -baseOrder, 0);
}

void SPRenderOrder::start() {
    int base = 0;
    // Here the search includes the object itself, unlike GetCanvasBaseOrder.
    if (Canvas* canvas = SortingWindow::NearestCanvas(sceneObject()))
        base = canvas->sortingOrder();
    else if (Game::PanelManager::IsValied())
        base = SortingWindow::TopOrder();
    if (base != 0) {
        // With base 300 an order of 5 becomes 305, while 50 lies outside the window and stays 50.
        for (Renderer* r : allUnder<Renderer>(sceneObject()))
            if (SortingWindow::IsRelative(r->sortingOrder())) r->setSortingOrder(r->sortingOrder() + base);
    }
    setEnabled(false);
}

}  // namespace fern::host
