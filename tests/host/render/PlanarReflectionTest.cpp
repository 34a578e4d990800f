#include <gtest/gtest.h>

#include "engine/math/Matrix4x4.h"
#include "host/render/PlanarReflection.h"

namespace fern::test {
namespace {

using host::PlanarReflection;

TEST(PlanarReflectionTest, ReflectionMirrorsAboutThePlane) {
    const Matrix4x4 m = PlanarReflection::ReflectionMatrix({0, 2, 0}, {0, 1, 0});
    const Vector3 p = m.multiplyPoint({3, 5, -1});
    EXPECT_NEAR(p.x, 3, 1e-5f);
    EXPECT_NEAR(p.y, -1, 1e-5f);
    EXPECT_NEAR(p.z, -1, 1e-5f);
    const Matrix4x4 tilted = PlanarReflection::ReflectionMatrix({1, 0, 0}, {0.6f, 0.8f, 0});
    const Vector3 q = tilted.multiplyPoint({1.6f, 0.8f, 0});  // 1 unit in front of the plane
    EXPECT_NEAR(q.x, 1 - 0.6f, 1e-5f);
    EXPECT_NEAR(q.y, -0.8f, 1e-5f);
}

TEST(PlanarReflectionTest, ObliqueNearPlaneClipsAtTheMirror) {
    // A camera at the origin looking down -z (view space); the mirror plane z = -5, facing the camera.
    const Matrix4x4 projection = Matrix4x4::perspective(60, 1.5f, 0.3f, 100);
    const Vector4 plane{0, 0, 1, 5};  // z + 5 = 0; points beyond the mirror have z + 5 < 0
    const Matrix4x4 oblique = PlanarReflection::ObliqueProjection(projection, plane);
    auto ndcZ = [&](Vector3 v) {
        const Vector4 c = oblique * Vector4(v, 1.0f);
        return c.z / c.w;
    };
    EXPECT_NEAR(ndcZ({0, 0, -5}), -1.0f, 1e-4f);
    EXPECT_NEAR(ndcZ({1, -1, -5}), -1.0f, 1e-4f);
    // Between the camera and the mirror: clipped (in front of the near plane).
    EXPECT_LT(ndcZ({0, 0, -3}), -1.0f);
    // Beyond it: inside the depth range.
    const float beyond = ndcZ({0, 0, -20});
    EXPECT_GT(beyond, -1.0f);
    EXPECT_LE(beyond, 1.0f);
    // x and y are those of the plain projection.
    const Vector4 a = oblique * Vector4(2, 1, -10, 1), b = projection * Vector4(2, 1, -10, 1);
    EXPECT_NEAR(a.x / a.w, b.x / b.w, 1e-5f);
    EXPECT_NEAR(a.y / a.w, b.y / b.w, 1e-5f);
}

TEST(PlanarReflectionTest, PlaneInViewTakesPointAndNormalThroughTheView) {
    const Matrix4x4 worldToView = Matrix4x4::translate({0, -3, 0});  // camera 3 units up
    const Vector4 plane = PlanarReflection::PlaneInView(worldToView, {0, 1, 0}, {0, 1, 0});
    EXPECT_NEAR(plane.y, 1, 1e-6f);
    EXPECT_NEAR(plane.w, 2, 1e-6f);  // the plane y = -2 in view space
}

}  // namespace
}  // namespace fern::test
