/*
 * Adds an inherited base order to the canvas's own relative one.
 */
#include "host/ui/CanvasSortingOrder.h"

#include "engine/core/SceneObject.h"
#include "engine/core/Transform.h"
#include "engine/ui/Canvas.h"
#include "host/ui/PanelManager.h"
#include "host/ui/SPRenderOrder.h"

namespace fern::host {

void CanvasSortingOrder::start() {
    // Starting at the parent keeps this object's own canvas from serving as its base.
    Transform* parent = transform()->parent();
    Canvas* above = parent ? SortingWindow::NearestCanvas(parent->sceneObject()) : nullptr;
    int base = 0;
    if (above)
        base = above->sortingOrder();
    else if (Game::PanelManager::IsValied())
        base = Game::PanelManager::live()->MaxSortingOrder();
    Canvas* own = sceneObject()->getComponent<Canvas>();
    // An own order of 5 under a base of 300 becomes 305, which no longer counts as relative.
    if (own && base != 0 && SortingWindow::IsRelative(own->ownSortingOrder()))
        own->setSortingOrder(own->ownSortingOrder() + base);
    setEnabled(false);
}

}  // namespace fern::host
