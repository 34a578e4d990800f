/*
 * Builds, combines, inverts and takes apart 4x4 transforms. Element access goes through
 * operator()(row, col), which hides the column-major storage, while inverse, transpose and
 * determinant are computed by glm after a copy. rotate supplies the 3x3 block that trs scales and
 * completes with a translation, and lookAt is a trs of unit scale. rotation and lossyScale read
 * those parts back from the columns.
 */
#include "engine/math/Matrix4x4.h"

#include <cmath>
#include <cstring>

#include <glm/glm.hpp>
#include <glm/gtc/matrix_transform.hpp>
#include <glm/gtc/type_ptr.hpp>

namespace fern {

namespace {

// glm's mat4 is column-major like ours, so the conversion is a plain copy.
glm::mat4 toGlm(const Matrix4x4& a) {
    return glm::make_mat4(a.m);
}

Matrix4x4 fromGlm(const glm::mat4& g) {
    Matrix4x4 out;
    std::memcpy(out.m, glm::value_ptr(g), sizeof out.m);
    return out;
}

}  // namespace

// Expects a unit quaternion, since the formula does not divide by the length. A quarter turn about
// z has z = w = 0.7071, which turns column 0 into (0, 1, 0).
Matrix4x4 Matrix4x4::rotate(Quaternion q) {
    float x = q.x, y = q.y, z = q.z, w = q.w;
    Matrix4x4 r = identity();
    r(0, 0) = 1.0f - 2.0f * (y * y + z * z);
    r(0, 1) = 2.0f * (x * y - w * z);
    r(0, 2) = 2.0f * (x * z + w * y);
    r(1, 0) = 2.0f * (x * y + w * z);
    r(1, 1) = 1.0f - 2.0f * (x * x + z * z);
    r(1, 2) = 2.0f * (y * z - w * x);
    r(2, 0) = 2.0f * (x * z - w * y);
    r(2, 1) = 2.0f * (y * z + w * x);
    r(2, 2) = 1.0f - 2.0f * (x * x + y * y);
    return r;
}

Matrix4x4 Matrix4x4::trs(Vector3 t, Quaternion r, Vector3 s) {
    Matrix4x4 out = rotate(r);
    // Scaling columns amounts to R * S, so the scale acts along the object's own axes; scaling
    // rows would apply it after the rotation.
    for (int row = 0; row < 3; ++row) {
        out(row, 0) *= s.x;
        out(row, 1) *= s.y;
        out(row, 2) *= s.z;
    }
    out(0, 3) = t.x;
    out(1, 3) = t.y;
    out(2, 3) = t.z;
    return out;
}

Matrix4x4 Matrix4x4::perspective(float fovDeg, float aspect, float zNear, float zFar) {
    Matrix4x4 out;
    float tanHalf = std::tan(fovDeg * Mathf::kDeg2Rad * 0.5f);
    // Each of these cases would divide by zero below; the zero matrix is returned instead.
    if (tanHalf == 0.0f || aspect == 0.0f || zNear == zFar) return out;
    out(0, 0) = 1.0f / (aspect * tanHalf);
    out(1, 1) = 1.0f / tanHalf;
    // With near 1 and far 3 the two depth entries are -2 and -3. A point at z = -1 gives -1 / 1 =
    // -1, and one at z = -3 gives 3 / 3 = 1.
    out(2, 2) = -(zFar + zNear) / (zFar - zNear);
    out(2, 3) = -2.0f * zFar * zNear / (zFar - zNear);
    // Puts -z into w, so the later divide shrinks things with distance.
    out(3, 2) = -1.0f;
    return out;
}

Matrix4x4 Matrix4x4::ortho(float left, float right, float bottom, float top, float zNear, float zFar) {
    if (left == right || bottom == top || zNear == zFar) return {};
    Matrix4x4 out = identity();
    // For left 0 and right 800 the scale is 0.0025 and the offset -1, which takes x = 0 to -1 and
    // x = 800 to 1.
    out(0, 0) = 2.0f / (right - left);
    out(1, 1) = 2.0f / (top - bottom);
    out(2, 2) = -2.0f / (zFar - zNear);
    out(0, 3) = -(right + left) / (right - left);
    out(1, 3) = -(top + bottom) / (top - bottom);
    out(2, 3) = -(zFar + zNear) / (zFar - zNear);
    return out;
}

Matrix4x4 Matrix4x4::lookAt(Vector3 from, Vector3 to, Vector3 up) {
    return trs(from, Quaternion::lookRotation(to - from, up), Vector3::one());
}

Matrix4x4 Matrix4x4::inverse() const {
    glm::mat4 g = toGlm(*this);
    float det = glm::determinant(g);
    // Only an exactly zero or non-finite determinant is refused; a nearly singular matrix is still
    // inverted and may yield very large entries.
    if (det == 0.0f || !std::isfinite(det)) return {};
    return fromGlm(glm::inverse(g));
}

Matrix4x4 Matrix4x4::transpose() const {
    return fromGlm(glm::transpose(toGlm(*this)));
}

float Matrix4x4::determinant() const {
    return glm::determinant(toGlm(*this));
}

bool Matrix4x4::isIdentity() const {
    return *this == identity();
}

Vector3 Matrix4x4::multiplyPoint(Vector3 p) const {
    const Matrix4x4& a = *this;
    float x = a(0, 0) * p.x + a(0, 1) * p.y + a(0, 2) * p.z + a(0, 3);
    float y = a(1, 0) * p.x + a(1, 1) * p.y + a(1, 2) * p.z + a(1, 3);
    float z = a(2, 0) * p.x + a(2, 1) * p.y + a(2, 2) * p.z + a(2, 3);
    float w = a(3, 0) * p.x + a(3, 1) * p.y + a(3, 2) * p.z + a(3, 3);
    if (w == 0.0f) return {x, y, z};
    return {x / w, y / w, z / w};
}

Vector3 Matrix4x4::multiplyPoint3x4(Vector3 p) const {
    const Matrix4x4& a = *this;
    return {a(0, 0) * p.x + a(0, 1) * p.y + a(0, 2) * p.z + a(0, 3),
            a(1, 0) * p.x + a(1, 1) * p.y + a(1, 2) * p.z + a(1, 3),
            a(2, 0) * p.x + a(2, 1) * p.y + a(2, 2) * p.z + a(2, 3)};
}

Vector3 Matrix4x4::multiplyVector(Vector3 v) const {
    const Matrix4x4& a = *this;
    return {a(0, 0) * v.x + a(0, 1) * v.y + a(0, 2) * v.z, a(1, 0) * v.x + a(1, 1) * v.y + a(1, 2) * v.z,
            a(2, 0) * v.x + a(2, 1) * v.y + a(2, 2) * v.z};
}

Vector3 Matrix4x4::lossyScale() const {
    // Lengths carry no sign, so mirroring is lost: a scale of (-2, 1, 1) reads as (2, 1, 1).
    return {getColumn(0).xyz().magnitude(), getColumn(1).xyz().magnitude(), getColumn(2).xyz().magnitude()};
}

Quaternion Matrix4x4::rotation() const {
    Vector3 forward = getColumn(2).xyz();
    Vector3 up = getColumn(1).xyz();
    // A mirrored basis has no rotation of its own; read it as the rotation of the unmirrored one.
    if (determinant() < 0.0f) forward = -forward;
    // lookRotation normalises its input, which removes the scale, and derives the right axis
    // itself, so column 0 counts only through the determinant's sign. A plain scale of (-1, 1, 1)
    // reads as half a turn about y.
    return Quaternion::lookRotation(forward, up);
}

// Applied to a column vector, the product lets b act first and a second.
Matrix4x4 operator*(const Matrix4x4& a, const Matrix4x4& b) {
    Matrix4x4 out;
    for (int col = 0; col < 4; ++col) {
        for (int row = 0; row < 4; ++row) {
            float sum = 0.0f;
            for (int k = 0; k < 4; ++k)
                sum += a(row, k) * b(k, col);
            out(row, col) = sum;
        }
    }
    return out;
}

Vector4 operator*(const Matrix4x4& a, Vector4 v) {
    Vector4 out;
    // Lets the loop reach the named members by row number without relying on Vector4's memory
    // layout.
    float* dst[4] = {&out.x, &out.y, &out.z, &out.w};
    for (int row = 0; row < 4; ++row) {
        *dst[row] = a(row, 0) * v.x + a(row, 1) * v.y + a(row, 2) * v.z + a(row, 3) * v.w;
    }
    return out;
}

// Exact comparison, which isIdentity inherits: a product that only rounds to identity does not
// count, and a NaN entry makes a matrix unequal to itself.
bool operator==(const Matrix4x4& a, const Matrix4x4& b) {
    for (int i = 0; i < 16; ++i) {
        if (a.m[i] != b.m[i]) return false;
    }
    return true;
}

bool approxEqual(const Matrix4x4& a, const Matrix4x4& b, float eps) {
    for (int i = 0; i < 16; ++i) {
        if (std::fabs(a.m[i] - b.m[i]) > eps) return false;
    }
    return true;
}

}  // namespace fern
