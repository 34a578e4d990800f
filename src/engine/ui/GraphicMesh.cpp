/*
 * Builds the vertex list a canvas draws for a graphic, in two stages over one caller-owned vector.
 * The graphic first fills it, by default with its rect as a quad, and enabled mesh modifiers on
 * the same object then edit it in place.
 */
#include <vector>

#include "engine/core/RectTransform.h"
#include "engine/core/SceneObject.h"
#include "engine/ui/Graphic.h"

namespace fern {

void Graphic::populateMesh(std::vector<UIVertex>& triangles) {
    triangles.clear();
    RectTransform* rt = rectTransform();
    // The vector is already cleared, so a graphic without a rect yields no triangles rather than
    // stale ones.
    if (!rt) return;
    const Rect r = rt->rect();
    const Color c = color();
    auto vertex = [&](float x, float y, float u, float v) {
        UIVertex out;
        out.position = {x, y, 0};
        out.color = c;
        out.uv0 = {u, v};
        return out;
    };
    const UIVertex bl = vertex(r.x, r.y, 0, 0), tl = vertex(r.x, r.y + r.height, 0, 1);
    const UIVertex tr = vertex(r.x + r.width, r.y + r.height, 1, 1), br = vertex(r.x + r.width, r.y, 1, 0);
    triangles.insert(triangles.end(), {bl, tl, tr, tr, br, bl});
}

void Graphic::rebuildVertices(std::vector<UIVertex>& triangles) {
    populateMesh(triangles);
    SceneObject* object = sceneObject();
    if (!object) return;
    // A modifier sees what the ones before it produced, so reordering components can change the
    // result.
    for (size_t i = 0; i < object->componentCount(); ++i) {
        Component* c = object->componentAt(i);
        auto* modifier = dynamic_cast<MeshModifier*>(c);
        if (modifier && c->isActiveAndEnabled()) modifier->ModifyMesh(triangles);
    }
}

}  // namespace fern
