#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "engine/core/Ref.h"
#include "engine/math/Color.h"
#include "engine/math/Matrix4x4.h"
#include "engine/math/Vector2.h"
#include "engine/math/Vector3.h"

namespace fern {

// How much each of up to four bones moves a vertex of a skinned mesh. Weights need not sum to 1 (they are
// normalised when skinning); unused slots have weight 0.
struct BoneWeight {
    int boneIndex[4] = {0, 0, 0, 0};
    float weight[4] = {0, 0, 0, 0};
};

// Geometry in an object's local space: positions with optional normals, texture coordinates and colours (one
// per vertex when given), and indices that make triangles or one triangle strip. Lines, trails, generated
// shapes and full-screen passes hand their geometry to the device the same way. A skinned mesh also has a
// bone weight per vertex and, per bone, its bind pose: the matrix from the mesh's space into the bone's space
// as the mesh was modelled.
class Mesh : public Object {
public:
    FERN_OBJECT(Mesh, Object)

    enum class Topology { Triangles = 0, TriangleStrip = 1 };

    explicit Mesh(std::string name = {}) : Object(std::move(name)) {}

    std::vector<Vector3> vertices;
    std::vector<Vector3> normals;
    std::vector<Vector2> uv;
    std::vector<Color> colors;
    // Empty: the vertices in order.
    std::vector<uint32_t> indices;
    Topology topology = Topology::Triangles;
    std::vector<BoneWeight> boneWeights;
    std::vector<Matrix4x4> bindposes;

    void clear() {
        vertices.clear();
        normals.clear();
        uv.clear();
        colors.clear();
        indices.clear();
        boneWeights.clear();
        bindposes.clear();
    }
    // Indices that point past the vertices, per-vertex channels of another length, or bone weights naming a
    // bone without a bind pose (or a negative weight) make the mesh undrawable.
    bool valid() const;
};

// Gives the MeshRenderer on its object the mesh to draw.
class MeshFilter : public Component {
public:
    FERN_OBJECT(MeshFilter, Component)

    Mesh* mesh() const { return mesh_.get(); }
    void setMesh(Mesh* mesh) { mesh_ = mesh; }

private:
    Ref<Mesh> mesh_;
};

}  // namespace fern
