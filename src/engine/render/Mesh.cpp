/*
 * Checks that a mesh's lists agree with one another before they are used to index each other.
 */
#include "engine/render/Mesh.h"

#include <algorithm>

namespace fern {

bool Mesh::valid() const {
    if (topology == Topology::Triangles && indices.size() % 3 != 0) return false;
    // An empty channel counts as absent, which is allowed.
    if (!normals.empty() && normals.size() != vertices.size()) return false;
    if (!uv.empty() && uv.size() != vertices.size()) return false;
    if (!colors.empty() && colors.size() != vertices.size()) return false;
    if (!boneWeights.empty() && boneWeights.size() != vertices.size()) return false;
    // The bone index matters just where the weight is positive; a slot with weight 0 may name any
    // bone.
    for (const BoneWeight& w : boneWeights)
        for (int k = 0; k < 4; ++k)
            if (w.weight[k] < 0.0f || (w.weight[k] > 0.0f && (w.boneIndex[k] < 0 ||
                                                              w.boneIndex[k] >= static_cast<int>(bindposes.size()))))
                return false;
    return std::all_of(indices.begin(), indices.end(), [&](uint32_t i) { return i < vertices.size(); });
}

}  // namespace fern
