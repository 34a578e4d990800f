/*
 * Wipes the trail renderers on a component's object and below it through one shared function,
 * which both components call as they are disabled; a component without an object is ignored.
 */
#include "host/actions/TrailCleaners.h"

#include "engine/core/SceneObject.h"
#include "engine/render/TrailRenderer.h"

namespace fern::host {

void clearTrails(const Component& component) {
    const SceneObject* owner = component.sceneObject();
    if (!owner) return;
    for (Component* c : owner->getComponentsInChildren(TrailRenderer::staticType(), true))
        static_cast<TrailRenderer*>(c)->clear();
}

void CxTrailCleaner::onDisable() {
    clearTrails(*this);
}

void TrailEffectClean::onDisable() {
    clearTrails(*this);
}

}  // namespace fern::host
