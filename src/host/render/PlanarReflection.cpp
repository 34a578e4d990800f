/*
 * Supplies the maths for a planar mirror: a world-space reflection matrix, the mirror plane in
 * view space, and a projection clipped at that plane. PlaneInView returns its plane in the form
 * ObliqueProjection takes, and that projection must be invertible.
 */
#include "host/render/PlanarReflection.h"

#include <cmath>

namespace fern::host {

namespace {
float sign(float v) {
    return v > 0.0f ? 1.0f : v < 0.0f ? -1.0f : 0.0f;
}
}  // namespace

Matrix4x4 PlanarReflection::ReflectionMatrix(Vector3 point, Vector3 n) {
    // For the plane y = 2 with normal (0, 1, 0), d is -2, so m(1, 1) = -1 and m(1, 3) = 4: a point
    // at y = 5 lands at -1.
    const float d = -(n.x * point.x + n.y * point.y + n.z * point.z);
    Matrix4x4 m = Matrix4x4::identity();
    m(0, 0) = 1 - 2 * n.x * n.x;
    m(0, 1) = -2 * n.x * n.y;
    m(0, 2) = -2 * n.x * n.z;
    m(0, 3) = -2 * d * n.x;
    m(1, 0) = -2 * n.y * n.x;
    m(1, 1) = 1 - 2 * n.y * n.y;
    m(1, 2) = -2 * n.y * n.z;
    m(1, 3) = -2 * d * n.y;
    m(2, 0) = -2 * n.z * n.x;
    m(2, 1) = -2 * n.z * n.y;
    m(2, 2) = 1 - 2 * n.z * n.z;
    m(2, 3) = -2 * d * n.z;
    return m;
}

Vector4 PlanarReflection::PlaneInView(const Matrix4x4& worldToView, Vector3 point, Vector3 normal) {
    const Vector3 p = worldToView.multiplyPoint3x4(point);
    Vector3 n = worldToView.multiplyVector(normal);
    const float len = std::sqrt(n.x * n.x + n.y * n.y + n.z * n.z);
    // A scale in worldToView changes the normal's length, so it is made unit again; a zero normal
    // skips the division.
    if (len > 0.0f) n = {n.x / len, n.y / len, n.z / len};
    return {n.x, n.y, n.z, -(n.x * p.x + n.y * p.y + n.z * p.z)};
}

Matrix4x4 PlanarReflection::ObliqueProjection(const Matrix4x4& projection, Vector4 plane) {
    // The clip-space corner opposite the plane, taken back to view space.
    const Vector4 q = projection.inverse() * Vector4(sign(plane.x), sign(plane.y), 1.0f, 1.0f);
    const float dot = plane.x * q.x + plane.y * q.y + plane.z * q.z + plane.w * q.w;
    // Scaling c to give 2 at q makes the new far plane pass through that corner.
    const float scale = 2.0f / dot;
    const Vector4 c{plane.x * scale, plane.y * scale, plane.z * scale, plane.w * scale};
    Matrix4x4 m = projection;
    // Third row = c - fourth row: the plane maps to clip depth -1 (the near plane).
    const Vector4 row3 = m.getRow(3);
    m.setRow(2, {c.x - row3.x, c.y - row3.y, c.z - row3.z, c.w - row3.w});
    return m;
}

}  // namespace fern::host
