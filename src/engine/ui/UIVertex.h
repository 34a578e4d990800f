#pragma once

#include <vector>

#include "engine/math/Color.h"
#include "engine/math/Vector2.h"
#include "engine/math/Vector3.h"
#include "engine/math/Vector4.h"

namespace fern {

// One vertex of a UI graphic's triangles, in the graphic's local space. Channels beyond position, colour
// and the first texture coordinate reach shaders only when the canvas passes them (additional channels).
struct UIVertex {
    Vector3 position;
    Vector3 normal{0, 0, -1};
    Vector4 tangent{1, 0, 0, -1};
    Color color = Color::white();
    Vector2 uv0, uv1, uv2, uv3;
};

// A component on a graphic's object that rewrites the graphic's triangles whenever they are rebuilt (an
// outline, a gradient). The list holds whole triangles: three vertices each.
class MeshModifier {
public:
    virtual ~MeshModifier() = default;
    virtual void ModifyMesh(std::vector<UIVertex>& triangles) = 0;
};

}  // namespace fern
