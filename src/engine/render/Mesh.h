#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "engine/core/Object.h"
#include "engine/math/Vector2.h"
#include "engine/math/Vector3.h"

namespace fern {

// Triangles for drawing without a renderer (full-screen passes, sprite batches of image effects): positions
// with optional normals and one texture coordinate per vertex, and a triangle index list.
class Mesh : public Object {
public:
    FERN_OBJECT(Mesh, Object)

    explicit Mesh(std::string name = {}) : Object(std::move(name)) {}

    std::vector<Vector3> vertices;
    std::vector<Vector3> normals;
    std::vector<Vector2> uv;
    std::vector<uint32_t> triangles;

    void clear() {
        vertices.clear();
        normals.clear();
        uv.clear();
        triangles.clear();
    }
    // Indices that point past the vertices make the mesh undrawable.
    bool valid() const;
};

}  // namespace fern
