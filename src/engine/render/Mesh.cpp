#include "engine/render/Mesh.h"

#include <algorithm>

namespace fern {

bool Mesh::valid() const {
    if (triangles.size() % 3 != 0) return false;
    if (!normals.empty() && normals.size() != vertices.size()) return false;
    if (!uv.empty() && uv.size() != vertices.size()) return false;
    return std::all_of(triangles.begin(), triangles.end(), [&](uint32_t i) { return i < vertices.size(); });
}

}  // namespace fern
