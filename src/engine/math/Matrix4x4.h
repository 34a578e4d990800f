#pragma once

#include "engine/math/Quaternion.h"
#include "engine/math/Vector3.h"
#include "engine/math/Vector4.h"

namespace fern {

// A 4x4 matrix acting on column vectors (p' = M * p), stored column-major: m[col * 4 + row].
// Projection matrices follow the GL convention: view space looks down -z and clip-space depth spans [-1, 1],
// so a camera's world-to-view matrix is inverse(cameraToWorld) with its z axis negated.
struct Matrix4x4 {
    float m[16] = {0};

    constexpr Matrix4x4() = default;
    // From four columns.
    constexpr Matrix4x4(Vector4 c0, Vector4 c1, Vector4 c2, Vector4 c3)
        : m{c0.x, c0.y, c0.z, c0.w, c1.x, c1.y, c1.z, c1.w, c2.x, c2.y, c2.z, c2.w, c3.x, c3.y, c3.z, c3.w} {}

    static constexpr Matrix4x4 zero() { return {}; }
    static constexpr Matrix4x4 identity() { return {{1, 0, 0, 0}, {0, 1, 0, 0}, {0, 0, 1, 0}, {0, 0, 0, 1}}; }
    static constexpr Matrix4x4 translate(Vector3 t) {
        return {{1, 0, 0, 0}, {0, 1, 0, 0}, {0, 0, 1, 0}, {t.x, t.y, t.z, 1}};
    }
    static constexpr Matrix4x4 scale(Vector3 s) {
        return {{s.x, 0, 0, 0}, {0, s.y, 0, 0}, {0, 0, s.z, 0}, {0, 0, 0, 1}};
    }
    static Matrix4x4 rotate(Quaternion q);
    // Scale first, then rotate, then translate.
    static Matrix4x4 trs(Vector3 t, Quaternion r, Vector3 s);
    // Vertical field of view in degrees; maps view-space z = -near to depth -1 and z = -far to +1.
    static Matrix4x4 perspective(float fovDeg, float aspect, float zNear, float zFar);
    static Matrix4x4 ortho(float left, float right, float bottom, float top, float zNear, float zFar);
    // The pose of an object at `from` whose forward (+z) points at `to` with up towards `up`
    // (trs(from, lookRotation(to - from, up), one)); invert it for a view matrix.
    static Matrix4x4 lookAt(Vector3 from, Vector3 to, Vector3 up);

    constexpr float operator()(int row, int col) const { return m[col * 4 + row]; }
    constexpr float& operator()(int row, int col) { return m[col * 4 + row]; }

    constexpr Vector4 getColumn(int col) const {
        return {m[col * 4], m[col * 4 + 1], m[col * 4 + 2], m[col * 4 + 3]};
    }
    constexpr void setColumn(int col, Vector4 v) {
        m[col * 4] = v.x;
        m[col * 4 + 1] = v.y;
        m[col * 4 + 2] = v.z;
        m[col * 4 + 3] = v.w;
    }
    constexpr Vector4 getRow(int row) const { return {m[row], m[4 + row], m[8 + row], m[12 + row]}; }
    constexpr void setRow(int row, Vector4 v) {
        m[row] = v.x;
        m[4 + row] = v.y;
        m[8 + row] = v.z;
        m[12 + row] = v.w;
    }

    // The zero matrix when this one is singular.
    Matrix4x4 inverse() const;
    Matrix4x4 transpose() const;
    float determinant() const;
    bool isIdentity() const;

    // Full transform with the projective divide (w == 0 leaves the point undivided).
    Vector3 multiplyPoint(Vector3 p) const;
    // Affine transform: the bottom row is ignored.
    Vector3 multiplyPoint3x4(Vector3 p) const;
    // Rotation and scale only: no translation.
    Vector3 multiplyVector(Vector3 v) const;

    // Decomposition of an affine matrix: translation, rotation of the normalised basis, and column lengths.
    constexpr Vector3 getPosition() const { return {m[12], m[13], m[14]}; }
    Quaternion rotation() const;
    Vector3 lossyScale() const;
};

Matrix4x4 operator*(const Matrix4x4& a, const Matrix4x4& b);
Vector4 operator*(const Matrix4x4& a, Vector4 v);
bool operator==(const Matrix4x4& a, const Matrix4x4& b);
inline bool operator!=(const Matrix4x4& a, const Matrix4x4& b) {
    return !(a == b);
}
bool approxEqual(const Matrix4x4& a, const Matrix4x4& b, float eps = 1e-5f);

}  // namespace fern
