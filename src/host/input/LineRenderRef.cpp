/*
 * Hides the line templates at creation and hands them out by index, falling back to the first, so
 * that a bad index still yields a line.
 */
#include "host/input/LineRenderRef.h"

namespace fern::host {

void LineRenderRef::awake() {
    for (const Ref<SceneObject>& t : pfb_render)
        if (SceneObject* object = t.get()) object->setActive(false);
}

SceneObject* LineRenderRef::getRenderPrefab(int index) const {
    if (pfb_render.empty()) return nullptr;
    if (index >= 0 && static_cast<size_t>(index) < pfb_render.size()) return pfb_render[index].get();
    return pfb_render.front().get();
}

}  // namespace fern::host
