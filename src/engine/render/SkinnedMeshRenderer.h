#pragma once

#include <vector>

#include "engine/core/Ref.h"
#include "engine/core/Transform.h"
#include "engine/render/Mesh.h"
#include "engine/render/Renderer.h"

namespace fern {

// Draws a mesh deformed by a skeleton: either by bone transforms (bones[b] moves the vertices weighted to
// bone b), or, with no bone transforms, by the bones of the SkeletonAnimation on the same object, whose
// skeleton space is the object's own. Skinning runs on the CPU each time a device asks for the geometry.
// Like every renderer it draws with shared materials until materials() is asked for, which gives it copies
// of its own (an effect that tweens them then changes this renderer only, never the template's materials).
class SkinnedMeshRenderer : public Renderer {
public:
    FERN_OBJECT(SkinnedMeshRenderer, Renderer)

    // The transform the skeleton hangs from (the renderer's own when unset).
    Transform* rootBone() const { return rootBone_.get() ? rootBone_.get() : transform(); }
    void setRootBone(Transform* bone) { rootBone_ = bone; }
    // Keep deforming while no camera sees the mesh.
    bool updateWhenOffscreen = false;

    Mesh* sharedMesh() const { return mesh_.get(); }
    void setSharedMesh(Mesh* mesh) { mesh_ = mesh; }
    // One transform per bind pose of the mesh. A destroyed bone, or one missing from the end of the list,
    // leaves its vertices as modelled, placed at the root bone.
    std::vector<Ref<Transform>> bones;

    // The skinned mesh in world space.
    bool worldGeometry(Vector3 cameraPosition, Mesh& out) override;

    // Scene loading fills it.
    Ref<Transform> rootBone_;

private:
    Ref<Mesh> mesh_;
};

}  // namespace fern
