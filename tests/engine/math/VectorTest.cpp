/*
 * Checks the vector types for two, three and four components: operators, length, interpolation,
 * conversion and geometric helpers. Much of the arithmetic is tested with static_assert, so a
 * break there stops the build instead of failing a run. Functions that need a direction also get a
 * zero vector, which must give a defined result and not NaN.
 */
#include <gtest/gtest.h>

#include "engine/math/Vector2.h"
#include "engine/math/Vector3.h"
#include "engine/math/Vector4.h"

namespace fern {
namespace {

TEST(Vector, ArithmeticAndConstants) {
    constexpr Vector3 a{1.0f, 2.0f, 3.0f};
    constexpr Vector3 b{4.0f, -5.0f, 6.0f};
    static_assert(a + b == Vector3{5.0f, -3.0f, 9.0f});
    static_assert(a - b == Vector3{-3.0f, 7.0f, -3.0f});
    static_assert(-a == Vector3{-1.0f, -2.0f, -3.0f});
    static_assert(2.0f * a == a * 2.0f);
    static_assert(scale(a, b) == Vector3{4.0f, -10.0f, 18.0f});
    static_assert(dot(a, b) == 12.0f);
    // Fixes the handedness: right x up is forward, so swapping the operands gives back.
    static_assert(cross(Vector3::right(), Vector3::up()) == Vector3::forward());
    static_assert(cross(a, b) == Vector3{27.0f, 6.0f, -13.0f});
    static_assert(Vector3::left() == -Vector3::right() && Vector3::back() == -Vector3::forward());
    static_assert(Vector2{3.0f, 4.0f} / 2.0f == Vector2{1.5f, 2.0f});
    static_assert(Vector4{1, 2, 3, 4} + Vector4::one() == Vector4{2, 3, 4, 5});
    static_assert(a != b);

    Vector3 c = a;
    // Step by step: (5, -3, 9), doubled to (10, -6, 18), less a gives (9, -8, 15), and a third of
    // that is (3, -8/3, 5).
    c += b;
    c *= 2.0f;
    c -= a;
    c /= 3.0f;
    EXPECT_TRUE(approxEqual(c, Vector3{3.0f, -8.0f / 3.0f, 5.0f}));
}

TEST(Vector, LengthsAndNormalisation) {
    EXPECT_FLOAT_EQ((Vector3{2.0f, 3.0f, 6.0f}).magnitude(), 7.0f);
    EXPECT_FLOAT_EQ((Vector2{3.0f, 4.0f}).sqrMagnitude(), 25.0f);
    EXPECT_TRUE(approxEqual((Vector3{0.0f, 3.0f, 4.0f}).normalized(), Vector3{0.0f, 0.6f, 0.8f}));
    EXPECT_TRUE(approxEqual((Vector2{-5.0f, 0.0f}).normalized(), Vector2::left()));
    EXPECT_TRUE(approxEqual((Vector4{0, 0, 0, 2}).normalized(), Vector4{0, 0, 0, 1}));
    // Too short to have a direction.
    EXPECT_EQ((Vector3{1e-7f, 0.0f, 0.0f}).normalized(), Vector3::zero());
    // Dividing by a zero length would give NaN, so zero stays zero.
    EXPECT_EQ(Vector2::zero().normalized(), Vector2::zero());
    EXPECT_FLOAT_EQ(distance(Vector3{1, 1, 1}, Vector3{1, 4, 5}), 5.0f);
    EXPECT_FLOAT_EQ(distance(Vector2{1, 1}, Vector2{4, 5}), 5.0f);
}

TEST(Vector, LerpClampsUnlessAskedNotTo) {
    Vector3 a{0, 0, 0}, b{10, 20, -10};
    EXPECT_EQ(lerp(a, b, 0.5f), (Vector3{5, 10, -5}));
    // The factor is clamped to 0..1, so 2 stops at b and -1 at a. The unclamped form goes past the
    // end: twice the way to b is (20, 40, -20).
    EXPECT_EQ(lerp(a, b, 2.0f), b);
    EXPECT_EQ(lerp(a, b, -1.0f), a);
    EXPECT_EQ(lerpUnclamped(a, b, 2.0f), (Vector3{20, 40, -20}));
    EXPECT_EQ(lerp(Vector2{0, 0}, Vector2{2, 4}, 0.25f), (Vector2{0.5f, 1.0f}));
    EXPECT_EQ(lerpUnclamped(Vector2{0, 0}, Vector2{2, 4}, -1.0f), (Vector2{-2, -4}));
}

TEST(Vector, Conversions) {
    // Widening fills z with 0, and narrowing drops the extra component.
    static_assert(Vector3(Vector2{1, 2}) == Vector3{1, 2, 0});
    static_assert(Vector2(Vector3{1, 2, 3}) == Vector2{1, 2});
    static_assert(Vector4(Vector3{1, 2, 3}, 1.0f).xyz() == Vector3{1, 2, 3});
}

TEST(Vector, DirectionHelpers) {
    struct Case {
        const char* what;
        Vector3 got;
        Vector3 want;
    };
    // Projection works for a target of any length: dot is 8, the squared length 4, and 2 * (0, 2,
    // 0) = (0, 4, 0). moveTowards never overshoots: the distance is 5, so a step of 6 ends on the
    // target. clampMagnitude shortens length 10 to 5 and keeps the direction, but leaves shorter
    // vectors alone.
    const Case cases[] = {
        {"project", project(Vector3{3, 4, 5}, Vector3{0, 2, 0}), Vector3{0, 4, 0}},
        {"project on zero", project(Vector3{3, 4, 5}, Vector3::zero()), Vector3::zero()},
        {"projectOnPlane", projectOnPlane(Vector3{3, 4, 5}, Vector3::up()), Vector3{3, 0, 5}},
        {"reflect", reflect(Vector3{1, -1, 0}, Vector3::up()), Vector3{1, 1, 0}},
        {"moveTowards step", moveTowards(Vector3::zero(), Vector3{0, 0, 10}, 4.0f), Vector3{0, 0, 4}},
        {"moveTowards arrives", moveTowards(Vector3::zero(), Vector3{0, 3, 4}, 6.0f), Vector3{0, 3, 4}},
        {"clampMagnitude", clampMagnitude(Vector3{0, 6, 8}, 5.0f), Vector3{0, 3, 4}},
        {"clampMagnitude short", clampMagnitude(Vector3{0, 1, 0}, 5.0f), Vector3{0, 1, 0}},
    };
    for (const Case& c : cases)
        EXPECT_TRUE(approxEqual(c.got, c.want)) << c.what;

    EXPECT_NEAR(angle(Vector3::forward(), Vector3::right()), 90.0f, 1e-4f);
    EXPECT_NEAR(angle(Vector3::forward(), Vector3{0, 1, 1}), 45.0f, 1e-4f);
    // A zero vector has no direction, and the angle is defined as 0.
    EXPECT_EQ(angle(Vector3::zero(), Vector3::right()), 0.0f);
    // Around up, forward to right is a positive turn, the same way euler(0, 90, 0) turns.
    EXPECT_NEAR(signedAngle(Vector3::forward(), Vector3::right(), Vector3::up()), 90.0f, 1e-4f);
    // Swapping the two vectors flips the sign; the axis decides which way counts as positive.
    EXPECT_NEAR(signedAngle(Vector3::right(), Vector3::forward(), Vector3::up()), -90.0f, 1e-4f);
}

}  // namespace
}  // namespace fern
