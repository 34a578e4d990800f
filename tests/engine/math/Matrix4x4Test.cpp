/*
 * Exercises the 4x4 float matrix: element layout, composition from translation, rotation and
 * scale, inverse, decomposition, projections and lookAt. Expected values are either worked by hand
 * or computed a second way through Quaternion and Vector3, so a change in those types can also
 * make these tests fail. Exact comparison is used where the arithmetic is exact in floats, and
 * approxEqual where trigonometry or division rounds.
 */
#include "engine/math/Matrix4x4.h"

#include <gtest/gtest.h>

namespace fern {
namespace {

TEST(Matrix4x4, LayoutAndElementAccess) {
    Matrix4x4 a = Matrix4x4::identity();
    a(0, 3) = 7.0f;  // row 0, column 3: the x translation
    // Storage is column-major: element (row, column) sits at m[column * 4 + row]. So (0, 3) is
    // m[12], and (3, 1) is m[7] further down.
    EXPECT_EQ(a.m[12], 7.0f);
    EXPECT_EQ(a.getColumn(3), (Vector4{7, 0, 0, 1}));
    EXPECT_EQ(a.getRow(0), (Vector4{1, 0, 0, 7}));
    a.setColumn(1, {2, 3, 4, 5});
    EXPECT_EQ(a(2, 1), 4.0f);
    EXPECT_EQ(a.m[7], 5.0f);
    a.setRow(3, {0, 0, 0, 1});
    EXPECT_EQ(a(3, 1), 0.0f);
    EXPECT_FALSE(a.isIdentity());
    EXPECT_TRUE(Matrix4x4::identity().isIdentity());
    EXPECT_TRUE(approxEqual(Matrix4x4::translate({1, 2, 3}).transpose().getRow(3), Vector4{1, 2, 3, 1}));
}

TEST(Matrix4x4, TrsScalesThenRotatesThenTranslates) {
    struct Case {
        Vector3 t;
        Vector3 euler;
        Vector3 s;
    };
    // The last case mirrors x with a scale of -1, so it also covers a matrix with a negative
    // determinant.
    const Case cases[] = {
        {{1, 2, 3}, {0, 90, 0}, {2, 2, 2}},
        {{-5, 0, 4}, {30, 45, 60}, {1, 3, 0.5f}},
        {{0, 0, 0}, {0, 0, 0}, {1, 1, 1}},
        {{10, -2, 7}, {-80, 190, 33}, {-1, 2, 4}},
    };
    const Vector3 points[] = {{0, 0, 0}, {1, 0, 0}, {0.5f, -2, 3}};
    for (const Case& c : cases) {
        Quaternion r = Quaternion::euler(c.euler);
        Matrix4x4 m = Matrix4x4::trs(c.t, r, c.s);
        EXPECT_TRUE(
            approxEqual(m, Matrix4x4::translate(c.t) * Matrix4x4::rotate(r) * Matrix4x4::scale(c.s), 1e-5f));
        Matrix4x4 inv = m.inverse();
        EXPECT_TRUE(approxEqual(m * inv, Matrix4x4::identity(), 1e-5f));
        EXPECT_TRUE(approxEqual(inv * m, Matrix4x4::identity(), 1e-5f));
        for (Vector3 p : points) {
            // The same result without a matrix. In the first case (1, 0, 0) scales to (2, 0, 0),
            // yaw 90 turns that to (0, 0, -2), and the translation gives (1, 2, 1).
            Vector3 expected = c.t + r * scale(c.s, p);
            EXPECT_TRUE(approxEqual(m.multiplyPoint(p), expected, 1e-4f));
            EXPECT_TRUE(approxEqual(m.multiplyPoint3x4(p), expected, 1e-4f));
            // Directions ignore the translation.
            EXPECT_TRUE(approxEqual(m.multiplyVector(p), r * scale(c.s, p), 1e-4f));
            EXPECT_TRUE(approxEqual(inv.multiplyPoint(m.multiplyPoint(p)), p, 1e-4f));
        }
        EXPECT_TRUE(approxEqual(m.getPosition(), c.t));
        // Rotation has determinant 1 and translation adds nothing, so the product of the scales
        // remains: -1 * 2 * 4 = -8 for the mirrored case.
        EXPECT_NEAR(m.determinant(), c.s.x * c.s.y * c.s.z, 1e-4f);
    }
}

TEST(Matrix4x4, Decomposition) {
    Quaternion r = Quaternion::euler(20, -70, 15);
    Matrix4x4 m = Matrix4x4::trs({1, 2, 3}, r, {2, 0.5f, 3});
    EXPECT_TRUE(approxEqual(m.lossyScale(), Vector3{2, 0.5f, 3}, 1e-5f));
    Quaternion back = m.rotation();
    // Compared by angle, in degrees, because a quaternion and its negation are the same rotation
    // and either may come back.
    EXPECT_NEAR(angle(back, r), 0.0f, 1e-2f);
}

TEST(Matrix4x4, SingularInverseIsZero) {
    // A scale of 0 on y gives determinant 0. The contract is then a zero matrix, not infinities or
    // NaN.
    Matrix4x4 flat = Matrix4x4::scale({1, 0, 1});
    EXPECT_EQ(flat.inverse(), Matrix4x4::zero());
    EXPECT_EQ(Matrix4x4::zero().inverse(), Matrix4x4::zero());
}

TEST(Matrix4x4, MultiplyPointDividesByW) {
    Matrix4x4 m = Matrix4x4::identity();
    m(3, 3) = 2.0f;
    // Here w comes out as 2, so multiplyPoint halves the point. multiplyPoint3x4 ignores the
    // bottom row, and the Vector4 product leaves w undivided.
    EXPECT_EQ(m.multiplyPoint({2, 4, 6}), (Vector3{1, 2, 3}));
    EXPECT_EQ(m.multiplyPoint3x4({2, 4, 6}), (Vector3{2, 4, 6}));
    EXPECT_EQ(m * Vector4(Vector3{2, 4, 6}, 1.0f), (Vector4{2, 4, 6, 2}));
}

TEST(Matrix4x4, ProjectionsMapKnownPoints) {
    struct Case {
        const char* what;
        Matrix4x4 proj;
        Vector3 view;
        Vector3 ndc;
    };
    // 90 degrees vertical, twice as wide as high, depth 1..11.
    Matrix4x4 persp = Matrix4x4::perspective(90.0f, 2.0f, 1.0f, 11.0f);
    Matrix4x4 ortho = Matrix4x4::ortho(-2.0f, 2.0f, -1.0f, 1.0f, 0.5f, 10.5f);
    // View space looks down -z, and depth runs from -1 at near to 1 at far. At distance 5 the half
    // height is 5 * tan(45) = 5 and the half width 10, so (-10, 5) is a corner; its depth is 12/10
    // - 22/(10 * 5) = 0.76.
    const Case cases[] = {
        {"near centre", persp, {0, 0, -1}, {0, 0, -1}},
        {"far centre", persp, {0, 0, -11}, {0, 0, 1}},
        {"near top right", persp, {2, 1, -1}, {1, 1, -1}},
        {"mid frustum corner", persp, {-10, 5, -5}, {-1, 1, 0.76f}},
        {"ortho near corner", ortho, {2, 1, -0.5f}, {1, 1, -1}},
        {"ortho far corner", ortho, {-2, -1, -10.5f}, {-1, -1, 1}},
        {"ortho middle", ortho, {0, 0, -5.5f}, {0, 0, 0}},
    };
    for (const Case& c : cases)
        EXPECT_TRUE(approxEqual(c.proj.multiplyPoint(c.view), c.ndc, 1e-5f)) << c.what;
    // Equal near and far, or equal left and right, would divide by zero; the zero matrix is
    // returned instead.
    EXPECT_EQ(Matrix4x4::perspective(60.0f, 1.0f, 5.0f, 5.0f), Matrix4x4::zero());
    EXPECT_EQ(Matrix4x4::ortho(1, 1, 0, 1, 0, 1), Matrix4x4::zero());
}

TEST(Matrix4x4, LookAtPlacesAnObjectFacingTheTarget) {
    // The target lies straight along +z, which is where an unrotated object faces, so only the
    // translation is left.
    Matrix4x4 m = Matrix4x4::lookAt({1, 2, 3}, {1, 2, 10}, Vector3::up());
    EXPECT_TRUE(approxEqual(m, Matrix4x4::translate({1, 2, 3})));
    Matrix4x4 side = Matrix4x4::lookAt({0, 0, 0}, {5, 0, 0}, Vector3::up());
    EXPECT_TRUE(approxEqual(side.multiplyVector(Vector3::forward()), Vector3::right()));
    EXPECT_TRUE(approxEqual(side.multiplyVector(Vector3::up()), Vector3::up()));
    // Its inverse is a view matrix: the target lies straight ahead.
    Vector3 target = side.inverse().multiplyPoint({5, 0, 0});
    EXPECT_TRUE(approxEqual(target, Vector3{0, 0, 5}, 1e-5f));
}

}  // namespace
}  // namespace fern
