/*
 * Builds planes from three points and finds where rays meet them.
 */
#include "engine/math/Ray.h"

#include <cmath>

namespace fern {

Plane Plane::fromPoints(Vector3 a, Vector3 b, Vector3 c) {
    return Plane(cross(b - a, c - a), a);
}

bool Plane::raycast(const Ray& ray, float& enter) const {
    float along = dot(ray.direction, normal);
    float toPlane = -dot(ray.origin, normal) - distance;
    if (Mathf::approximately(along, 0.0f)) {
        enter = 0.0f;
        return false;
    }
    // For plane y = 0 and a ray from (0, 5, 0) pointing down: -5 / -1 = 5.
    enter = toPlane / along;
    return enter > 0.0f;
}

}  // namespace fern
