/*
 * Blends bone matrices per vertex and writes the moved mesh to `out`. Validation runs first, and
 * the loops rely on it for their unchecked bone and weight indexing.
 */
#include "engine/render/MeshSkinning.h"

namespace fern {

bool skinMesh(const Mesh& mesh, std::span<const Matrix4x4> boneMatrices, const Matrix4x4& unweighted, Mesh& out) {
    // Clearing comes before reading, so `out` must not be the same object as `mesh`.
    out.clear();
    if (!mesh.valid() || boneMatrices.size() < mesh.bindposes.size()) return false;
    // One matrix per bone for the whole mesh: from the modelled mesh into the output space.
    std::vector<Matrix4x4> skin(mesh.bindposes.size());
    // The bind pose applies first, taking a vertex into bone space, then the bone's matrix takes
    // it out.
    for (size_t b = 0; b < skin.size(); ++b)
        skin[b] = boneMatrices[b] * mesh.bindposes[b];

    const bool weighted = !mesh.boneWeights.empty();
    out.vertices.resize(mesh.vertices.size());
    out.normals.resize(mesh.normals.size());
    for (size_t i = 0; i < mesh.vertices.size(); ++i) {
        Matrix4x4 m;
        float total = 0.0f;
        if (weighted) {
            const BoneWeight& w = mesh.boneWeights[i];
            for (int k = 0; k < 4; ++k) {
                if (w.weight[k] <= 0.0f) continue;
                const Matrix4x4& s = skin[static_cast<size_t>(w.boneIndex[k])];
                for (int e = 0; e < 16; ++e)
                    m.m[e] += s.m[e] * w.weight[k];
                total += w.weight[k];
            }
        }
        // Dividing by the sum normalises the weights: 1 and 3 act as 0.25 and 0.75. A zero sum
        // skips the division.
        if (total > 0.0f) {
            for (float& e : m.m)
                e /= total;
        } else {
            m = unweighted;
        }
        out.vertices[i] = m.multiplyPoint3x4(mesh.vertices[i]);
        if (i < mesh.normals.size()) out.normals[i] = m.multiplyVector(mesh.normals[i]).normalized();
    }
    out.uv = mesh.uv;
    out.colors = mesh.colors;
    out.indices = mesh.indices;
    out.topology = mesh.topology;
    return true;
}

}  // namespace fern
