#pragma once

#include <span>
#include <vector>

#include "engine/math/Matrix4x4.h"
#include "engine/render/Mesh.h"

namespace fern {

// Skinning on the CPU: `out` becomes `mesh` with every vertex moved by its bones. `boneMatrices[b]` takes bone
// b's space to the output space (its current world matrix, say); a vertex goes through the weighted sum of
// boneMatrices[b] * bindposes[b] over its bones, with the weights normalised. A vertex without weights is
// placed by `unweighted` instead. Normals follow the same matrices; uv, colours, indices and topology are
// copied. False, with `out` cleared, when the mesh is not valid or there are fewer bone matrices than bind
// poses.
bool skinMesh(const Mesh& mesh, std::span<const Matrix4x4> boneMatrices, const Matrix4x4& unweighted, Mesh& out);

}  // namespace fern
