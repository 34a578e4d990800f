/*
 * Deforms a mesh on the CPU into world-space geometry. The matrices come from the listed bone
 * transforms, or else from the pose of a SkeletonAnimation on the same object, and skinMesh()
 * applies them to the mesh.
 */
#include "engine/render/SkinnedMeshRenderer.h"

#include "engine/core/SceneObject.h"
#include "engine/render/MeshSkinning.h"
#include "engine/render/SkeletonAnimation.h"
#include "engine/render/SkeletonBones.h"

namespace fern {

bool SkinnedMeshRenderer::worldGeometry(Vector3 /*cameraPosition*/, Mesh& out) {
    const Mesh* mesh = mesh_.get();
    if (!mesh || mesh->vertices.empty()) return false;
    const Matrix4x4 root = rootBone()->localToWorldMatrix();
    // A bone that is gone holds its part of the mesh as modelled, placed at the root bone.
    auto asModelled = [&](size_t b) { return b < mesh->bindposes.size() ? root * mesh->bindposes[b].inverse() : root; };
    std::vector<Matrix4x4> boneMatrices;
    if (!bones.empty()) {
        boneMatrices.reserve(bones.size());
        for (size_t b = 0; b < bones.size(); ++b)
            boneMatrices.push_back(bones[b].get() ? bones[b]->localToWorldMatrix() : asModelled(b));
    } else if (auto* skeleton = sceneObject()->getComponent<SkeletonAnimation>(); skeleton && skeleton->skeletonData()) {
        // The pose matrices are in the object's own space, so each is multiplied on the left by
        // its world matrix.
        const Matrix4x4 toWorld = transform()->localToWorldMatrix();
        boneMatrices = skeletonBoneMatrices(*skeleton->skeletonData(), skeleton->pose());
        for (Matrix4x4& m : boneMatrices)
            m = toWorld * m;
    }
    // Tops the list up to one matrix per bind pose: 2 bones and 5 bind poses add indices 2 to 4.
    for (size_t b = boneMatrices.size(); b < mesh->bindposes.size(); ++b)
        boneMatrices.push_back(asModelled(b));
    return skinMesh(*mesh, boneMatrices, root, out);
}

}  // namespace fern
