#pragma once

#include "engine/math/Matrix4x4.h"
#include "engine/math/Vector3.h"
#include "engine/math/Vector4.h"

namespace fern::host {

// Planar mirror helpers.
class PlanarReflection {
public:
    // The world-space reflection about the plane through `point` with unit `normal`.
    static Matrix4x4 ReflectionMatrix(Vector3 point, Vector3 normal);
    // The plane (a, b, c, d) with a x + b y + c z + d = 0 seen in a view space (GL convention, looking down
    // -z): normal and point go through `worldToView`.
    static Vector4 PlaneInView(const Matrix4x4& worldToView, Vector3 point, Vector3 normal);
    // `projection` with its near plane replaced by `viewPlane` (Lengyel, "Oblique View Frustum Depth
    // Projection and Clipping", 2005): geometry behind the mirror is clipped, the far plane is bent so depth
    // precision stays usable. The plane must face the camera (its d negative for a camera in front of it).
    static Matrix4x4 ObliqueProjection(const Matrix4x4& projection, Vector4 viewPlane);
};

}  // namespace fern::host
