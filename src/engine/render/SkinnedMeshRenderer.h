#pragma once

#include "engine/core/Ref.h"
#include "engine/core/Transform.h"
#include "engine/render/Renderer.h"

namespace fern {

// Draws a mesh deformed by a skeleton of transforms. Like every renderer it draws with shared materials
// until materials() is asked for, which gives it copies of its own (an effect that tweens them then changes
// this renderer only, never the template's materials).
class SkinnedMeshRenderer : public Renderer {
public:
    FERN_OBJECT(SkinnedMeshRenderer, Renderer)

    // The transform the skeleton hangs from (the renderer's own when unset).
    Transform* rootBone() const { return rootBone_.get() ? rootBone_.get() : transform(); }
    void setRootBone(Transform* bone) { rootBone_ = bone; }
    // Keep deforming while no camera sees the mesh.
    bool updateWhenOffscreen = false;

    // Scene loading fills it.
    Ref<Transform> rootBone_;
};

}  // namespace fern
