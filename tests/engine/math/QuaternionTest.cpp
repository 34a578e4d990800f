/*
 * Checks quaternion rotations against a small reference built from 3x3 matrices in double
 * precision, and against directions worked out by hand. The reference multiplies one matrix per
 * axis and applies the product to the same probe vectors as the quaternion. The tests pin the axis
 * conventions first, then Euler composition and extraction, the look and from-to constructors, and
 * finally inverse, angle and interpolation. Most checks compare what a rotation does to vectors,
 * not its components.
 */
#include "engine/math/Quaternion.h"

#include <gtest/gtest.h>

#include <cmath>

namespace fern {
namespace {

constexpr double kPiD = 3.14159265358979323846;

// Indexed as [row][column] and applied to column vectors, so in a product the right-hand matrix
// acts first.
struct Mat3 {
    double m[3][3];
};

Mat3 mul(const Mat3& a, const Mat3& b) {
    // The braces zero every element, which the += in the inner loop depends on.
    Mat3 r{};
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j)
            for (int k = 0; k < 3; ++k)
                r.m[i][j] += a.m[i][k] * b.m[k][j];
    return r;
}

// The sums run in double and narrow to float once at the end, which keeps the reference's own
// rounding well below the test tolerances.
Vector3 apply(const Mat3& a, Vector3 v) {
    return {static_cast<float>(a.m[0][0] * v.x + a.m[0][1] * v.y + a.m[0][2] * v.z),
            static_cast<float>(a.m[1][0] * v.x + a.m[1][1] * v.y + a.m[1][2] * v.z),
            static_cast<float>(a.m[2][0] * v.x + a.m[2][1] * v.y + a.m[2][2] * v.z)};
}

// Axis rotations of a left-handed, y-up frame: a positive angle turns clockwise when looking along the axis,
// which in these matrices reads as the familiar right-handed matrices applied to (x, y, z).
Mat3 rotX(double deg) {
    // At 90 degrees (0, 0, 1) becomes (0, -1, 0): a positive pitch tips forward down.
    double c = std::cos(deg * kPiD / 180), s = std::sin(deg * kPiD / 180);
    return {{{1, 0, 0}, {0, c, -s}, {0, s, c}}};
}
// The minus sign sits in the lower left here, not the upper right as in rotX and rotZ. At 90
// degrees that takes (0, 0, 1) to (1, 0, 0), forward to right.
Mat3 rotY(double deg) {
    double c = std::cos(deg * kPiD / 180), s = std::sin(deg * kPiD / 180);
    return {{{c, 0, s}, {0, 1, 0}, {-s, 0, c}}};
}
Mat3 rotZ(double deg) {
    double c = std::cos(deg * kPiD / 180), s = std::sin(deg * kPiD / 180);
    return {{{c, -s, 0}, {s, c, 0}, {0, 0, 1}}};
}

// The three axes alone determine a rotation; the skewed vector adds a case in which all components
// mix.
const Vector3 kProbes[] = {Vector3::right(), Vector3::up(), Vector3::forward(), Vector3{0.3f, -0.7f, 0.2f}};

TEST(Quaternion, AxisConventions) {
    struct Case {
        const char* what;
        Quaternion q;
        Vector3 in;
        Vector3 out;
    };
    // The axis need not have unit length: (0, 5, 0) acts like up. A zero axis has no direction and
    // must give the identity, not NaN.
    const Case cases[] = {
        {"yaw 90 turns forward right", Quaternion::euler(0, 90, 0), Vector3::forward(), Vector3::right()},
        {"pitch 90 turns forward down", Quaternion::euler(90, 0, 0), Vector3::forward(), Vector3::down()},
        {"roll 90 turns right up", Quaternion::euler(0, 0, 90), Vector3::right(), Vector3::up()},
        {"yaw -90 turns forward left", Quaternion::euler(0, -90, 0), Vector3::forward(), Vector3::left()},
        {"angleAxis about up", Quaternion::angleAxis(90, Vector3{0, 5, 0}), Vector3::forward(),
         Vector3::right()},
        {"identity", Quaternion::identity(), Vector3{1, 2, 3}, Vector3{1, 2, 3}},
        {"default is identity", Quaternion(), Vector3{1, 2, 3}, Vector3{1, 2, 3}},
        {"zero axis is identity", Quaternion::angleAxis(45, Vector3::zero()), Vector3{1, 2, 3},
         Vector3{1, 2, 3}},
    };
    for (const Case& c : cases)
        EXPECT_TRUE(approxEqual(c.q * c.in, c.out)) << c.what;
}

TEST(Quaternion, EulerAppliesZThenXThenY) {
    const Vector3 angles[] = {{30, 45, 60}, {-20, 170, 5}, {80, -35, 250}, {0, 0, 0}, {90, 30, 10}};
    for (Vector3 e : angles) {
        // The rightmost factor acts first, so this is roll, then pitch, then yaw. Swapping any two
        // factors changes the result for angles such as {30, 45, 60}.
        Mat3 expected = mul(rotY(e.y), mul(rotX(e.x), rotZ(e.z)));
        Quaternion q = Quaternion::euler(e);
        for (Vector3 v : kProbes) {
            EXPECT_TRUE(approxEqual(q * v, apply(expected, v)))
                << "euler(" << e.x << ", " << e.y << ", " << e.z << ") on (" << v.x << ", " << v.y << ", "
                << v.z << ")";
        }
    }
    // The composition order, spelled out: qy * qx * qz.
    Quaternion composed = Quaternion::angleAxis(45, Vector3::up()) *
                          Quaternion::angleAxis(30, Vector3::right()) *
                          Quaternion::angleAxis(60, Vector3::forward());
    EXPECT_TRUE(approxEqual(Quaternion::euler(30, 45, 60), composed));
}

// Same rotation: every probe direction ends in the same place.
void expectSameRotation(Quaternion a, Quaternion b, float eps, const char* what) {
    // Rotating a vector uses the quaternion's components in pairs, so a sign change of all four
    // cancels out. Comparing effects therefore accepts q and -q alike.
    for (Vector3 v : kProbes)
        EXPECT_TRUE(approxEqual(a * v, b * v, eps)) << what;
}

TEST(Quaternion, EulerAnglesRoundTrip) {
    struct Case {
        Vector3 in;
        Vector3 expectedAngles;  // canonical form in [0, 360)
    };
    // A rotation has two Euler triples, (x, y, z) and (180 - x, y + 180, z + 180). The pitches
    // here stay within 90 degrees of level, 275 counting as -85, and that triple is the one
    // expected back, with -30 read as 330 and 370 as 10.
    const Case cases[] = {
        {{30, 45, 60}, {30, 45, 60}},       {{-30, -45, -60}, {330, 315, 300}},
        {{10, 370, 0}, {10, 10, 0}},        {{0, 0, 0}, {0, 0, 0}},
        {{45, 180, 90}, {45, 180, 90}},     {{85, 20, 40}, {85, 20, 40}},
        {{275, 100, 200}, {275, 100, 200}},
    };
    for (const Case& c : cases) {
        Quaternion q = Quaternion::euler(c.in);
        Vector3 e = q.eulerAngles();
        // The tolerance is in degrees here, not in vector units as in the probe checks.
        EXPECT_TRUE(approxEqual(e, c.expectedAngles, 2e-3f))
            << c.in.x << "," << c.in.y << "," << c.in.z << " -> " << e.x << "," << e.y << "," << e.z;
        expectSameRotation(Quaternion::euler(e), q, 1e-4f, "round trip");
    }
}

TEST(Quaternion, EulerAnglesNearGimbalLock) {
    // At a pitch of 90 or -90 many yaw and roll pairs give the same rotation, so the loop checks
    // only the range of each angle and the rebuilt rotation. 89.99 and 90.01 sit just on either
    // side of the pole.
    const Vector3 cases[] = {{90, 30, 10},  {90, 0, 0},       {-90, 45, 20},
                             {270, 10, 80}, {89.99f, 30, 10}, {90.01f, 120, 70}};
    for (Vector3 in : cases) {
        Quaternion q = Quaternion::euler(in);
        Vector3 e = q.eulerAngles();
        for (float a : {e.x, e.y, e.z}) {
            EXPECT_GE(a, 0.0f);
            // The bound is strict because a tiny negative angle plus 360 can round to exactly
            // 360.0f, which has to read as 0.
            EXPECT_LT(a, 360.0f);
        }
        // Looser than the other round trips: treating 89.99 as a full 90 is an error of 0.01
        // degrees, about 1.7e-4 radians, and must still pass.
        expectSameRotation(Quaternion::euler(e), q, 2e-3f, "gimbal round trip");
    }
    // Pitch straight down folds yaw and roll together: y - z survives, z reads 0.
    Vector3 e = Quaternion::euler(90, 30, 10).eulerAngles();
    EXPECT_NEAR(e.x, 90.0f, 1e-2f);
    // With the nose straight down, a roll of 10 turns about the down axis and takes back 10 of the
    // yaw: 30 - 10 = 20.
    EXPECT_NEAR(e.y, 20.0f, 1e-2f);
    EXPECT_NEAR(e.z, 0.0f, 1e-2f);
}

TEST(Quaternion, LookRotation) {
    struct Case {
        Vector3 forward;
        Vector3 up;
    };
    // Forward and up need be neither unit length nor perpendicular. In the last two cases they are
    // parallel, so up gives no hint about the roll.
    const Case cases[] = {
        {{0, 0, 1}, {0, 1, 0}},       {{1, 0, 0}, {0, 1, 0}},
        {{0, 0, -1}, {0, 1, 0}},      {{1, 2, 3}, {0, 1, 0}},
        {{-4, -1, 2}, {0, 1, 0}},     {{0, 0, 1}, {1, 0, 0}},
        {{3, 0, 1}, {0, 0.5f, 0.5f}}, {{0, 1, 0}, {0, 1, 0}},
        {{0, -2, 0}, {0, 1, 0}},  // up parallel to forward
    };
    for (const Case& c : cases) {
        Quaternion q = Quaternion::lookRotation(c.forward, c.up);
        EXPECT_TRUE(approxEqual(q * Vector3::forward(), c.forward.normalized())) << "forward";
        Vector3 upOut = q * Vector3::up();
        // Forward is met exactly and up gives way. For {1, 2, 3} the requested up is not
        // perpendicular, so the result has to tilt it.
        EXPECT_NEAR(dot(upOut, c.forward.normalized()), 0.0f, 1e-5f) << "up is perpendicular to forward";
        // The cross product vanishes when up is parallel to forward. No particular roll is then
        // required, and the two checks inside are skipped.
        Vector3 side = cross(c.up, c.forward);
        if (side.sqrMagnitude() > 1e-6f) {
            // up lies in the plane of forward and the requested up, on the requested side.
            EXPECT_NEAR(dot(upOut, side.normalized()), 0.0f, 1e-5f);
            EXPECT_GT(dot(upOut, c.up), 0.0f);
        }
        EXPECT_NEAR(std::sqrt(dot(q, q)), 1.0f, 1e-5f);
    }
    EXPECT_TRUE(approxEqual(Quaternion::lookRotation(Vector3::right()), Quaternion::euler(0, 90, 0)));
    // A zero forward has no direction to look along and gives the identity.
    EXPECT_TRUE(approxEqual(Quaternion::lookRotation(Vector3::zero()), Quaternion::identity()));
    // Looking along forward with a tilted up is a pure roll.
    expectSameRotation(Quaternion::lookRotation(Vector3::forward(), Vector3{-1, 1, 0}),
                       Quaternion::euler(0, 0, 45), 1e-5f, "roll");
}

TEST(Quaternion, FromToRotation) {
    // The second and third pairs are opposite directions: their cross product is zero, so it can't
    // supply the axis, though any perpendicular axis will do. The last pair needs no turn at all.
    const Vector3 pairs[][2] = {{{1, 0, 0}, {0, 1, 0}},
                                {{0, 0, 1}, {0, 0, -1}},
                                {{1, 0, 0}, {-3, 0, 0}},
                                {{1, 2, 3}, {-2, 0, 1}},
                                {{0, 1, 0}, {0, 1, 0}}};
    for (const auto& p : pairs) {
        Quaternion q = Quaternion::fromToRotation(p[0], p[1]);
        // Both sides are normalised because a rotation keeps length, while inputs such as {-3, 0,
        // 0} differ in length from their partner.
        EXPECT_TRUE(approxEqual(q * p[0].normalized(), p[1].normalized()));
    }
}

TEST(Quaternion, InverseAngleAndInterpolation) {
    Quaternion a = Quaternion::euler(10, 20, 30);
    Quaternion b = Quaternion::euler(-40, 75, 5);
    expectSameRotation(a * a.inverse(), Quaternion::identity(), 1e-5f, "inverse");
    EXPECT_TRUE(approxEqual(a.inverse() * (a * Vector3{1, 2, 3}), Vector3{1, 2, 3}, 1e-5f));
    // Non-unit input: inverse still undoes it as a product.
    Quaternion scaled{0.0f, 2.0f, 0.0f, 2.0f};
    // The squared length is 4 + 4 = 8. The conjugate alone would give a product of 8 times the
    // identity, so the inverse has to divide by it.
    EXPECT_TRUE(approxEqual(scaled * scaled.inverse(), Quaternion::identity()));
    EXPECT_TRUE(approxEqual(scaled.normalized(), Quaternion::angleAxis(90, Vector3::up())));

    Quaternion yaw0 = Quaternion::identity();
    Quaternion yaw90 = Quaternion::euler(0, 90, 0);
    EXPECT_NEAR(angle(yaw0, yaw90), 90.0f, 1e-3f);
    // The dot product of a quaternion and its negation is -1, which taken as it stands would read
    // as 360 degrees. The sign has to be dropped to get 0.
    EXPECT_NEAR(angle(yaw90, Quaternion{-yaw90.x, -yaw90.y, -yaw90.z, -yaw90.w}), 0.0f, 1e-3f);
    EXPECT_NEAR(angle(a, b), angle(b, a), 1e-4f);

    expectSameRotation(slerp(yaw0, yaw90, 0.5f), Quaternion::euler(0, 45, 0), 1e-5f, "slerp half");
    expectSameRotation(slerp(yaw0, yaw90, 2.0f), yaw90, 1e-5f, "slerp clamps");
    expectSameRotation(slerpUnclamped(yaw0, yaw90, 2.0f), Quaternion::euler(0, 180, 0), 1e-5f,
                       "slerpUnclamped");
    // Normalised lerp agrees with slerp at the halfway point by symmetry, but not in between: at
    // 0.25 it would reach about 21.6 degrees, where slerp gives 22.5.
    expectSameRotation(lerp(yaw0, yaw90, 0.5f), Quaternion::euler(0, 45, 0), 1e-5f, "nlerp half");
    // Along the shorter arc even when the second quaternion is the negated form.
    Quaternion yaw90Negated{-yaw90.x, -yaw90.y, -yaw90.z, -yaw90.w};
    // Without flipping the sign of one end, the path would cover 270 degrees the other way and its
    // middle would be yaw -135.
    expectSameRotation(slerp(yaw0, yaw90Negated, 0.5f), Quaternion::euler(0, 45, 0), 1e-5f, "short arc");

    expectSameRotation(rotateTowards(yaw0, yaw90, 30.0f), Quaternion::euler(0, 30, 0), 1e-5f,
                       "rotateTowards");
    expectSameRotation(rotateTowards(yaw0, yaw90, 200.0f), yaw90, 1e-5f, "rotateTowards arrives");

    float deg = 0;
    Vector3 axis;
    // The axis comes back with unit length and the angle stays positive, so the turn reads as 70
    // about back, not -70 about forward.
    Quaternion::angleAxis(70, Vector3{0, 0, -2}).toAngleAxis(deg, axis);
    EXPECT_NEAR(deg, 70.0f, 1e-3f);
    EXPECT_TRUE(approxEqual(axis, Vector3::back()));
}

}  // namespace
}  // namespace fern
