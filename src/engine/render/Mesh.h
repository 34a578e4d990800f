#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "engine/core/Ref.h"
#include "engine/math/Color.h"
#include "engine/math/Vector2.h"
#include "engine/math/Vector3.h"

namespace fern {

// Geometry in an object's local space: positions with optional normals, texture coordinates and colours (one
// per vertex when given), and indices that make triangles or one triangle strip. Lines, trails, generated
// shapes and full-screen passes hand their geometry to the device the same way.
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

    void clear() {
        vertices.clear();
        normals.clear();
        uv.clear();
        colors.clear();
        indices.clear();
    }
    // Indices that point past the vertices, or per-vertex channels of another length, make the mesh
    // undrawable.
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
