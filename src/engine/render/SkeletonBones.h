#pragma once

#include <vector>

#include "engine/math/Matrix4x4.h"
#include "engine/render/AnimationState.h"
#include "engine/render/SkeletonData.h"

namespace fern {

// The matrix of every bone of `data` (in its order) from the bone's space into the skeleton's own space, for
// a pose: a bone is placed in its parent's space by its channels "x", "y" (a move in the x-y plane),
// "rotation" (degrees about z) and "scaleX", "scaleY", scale first, then rotation, then the move. A channel
// missing from the pose takes the bone's setup value. Meshes skinned by a skeleton name its bones by these
// indices.
std::vector<Matrix4x4> skeletonBoneMatrices(const SkeletonData& data, const SkeletonPose& pose);

// The bind poses of a mesh modelled on the skeleton's setup pose, in the skeleton's space: the inverse of
// every bone's setup matrix.
std::vector<Matrix4x4> skeletonBindposes(const SkeletonData& data);

}  // namespace fern
