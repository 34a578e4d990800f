#pragma once

#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/core/SceneObject.h"

namespace fern::host {

// Holds the line templates of DrawLineBehaviour: scene objects carrying a line, kept as hidden children
// (deactivated when the holder is created) and copied for each drawing.
class LineRenderRef : public Component {
public:
    FERN_OBJECT(LineRenderRef, Component)

    void awake() override;

    // The template at `index`, the first one for an index out of range, null when there is none.
    SceneObject* getRenderPrefab(int index) const;

    std::vector<Ref<SceneObject>> pfb_render;
};

}  // namespace fern::host
