/*
 * Checks rays and planes together. A ray normalises its direction when built, so the parameter of
 * getPoint and the enter value of raycast are true distances. A plane holds a unit normal and a
 * distance, with dot(normal, p) + distance equal to 0 for points on it.
 */
#include "engine/math/Ray.h"

#include <gtest/gtest.h>

namespace fern {
namespace {

TEST(Ray, DirectionIsNormalised) {
    Ray r({1, 2, 3}, {0, 0, 5});
    EXPECT_EQ(r.direction, Vector3::forward());
    EXPECT_TRUE(approxEqual(r.getPoint(2.5f), Vector3{1, 2, 5.5f}));
}

TEST(Plane, Raycast) {
    const Plane ground(Vector3::up(), Vector3{0, 2, 0});  // y == 2
    struct Case {
        const char* what;
        Ray ray;
        bool hit;
        float enter;
    };
    // The slanted ray falls 3/5 per unit, so the drop from 5 to 2 takes 5 units. A plane behind
    // the ray is a miss but still reports its negative distance.
    const Case cases[] = {
        {"straight down", Ray({0, 10, 0}, {0, -1, 0}), true, 8.0f},
        {"slanted", Ray({0, 5, 0}, {0, -3, 4}), true, 5.0f},
        {"from below upwards", Ray({0, -1, 0}, {0, 1, 0}), true, 3.0f},
        {"pointing away", Ray({0, 10, 0}, {0, 1, 0}), false, -8.0f},
        {"parallel", Ray({0, 10, 0}, {1, 0, 0}), false, 0.0f},
        {"starting on the plane", Ray({3, 2, 3}, {0, -1, 0}), false, 0.0f},
    };
    for (const Case& c : cases) {
        // A value no case expects, so the check below shows that enter is written on a miss too.
        float enter = 123.0f;
        EXPECT_EQ(ground.raycast(c.ray, enter), c.hit) << c.what;
        EXPECT_NEAR(enter, c.enter, 1e-5f) << c.what;
        if (c.hit) {
            EXPECT_NEAR(ground.getDistanceToPoint(c.ray.getPoint(enter)), 0.0f, 1e-5f) << c.what;
        }
    }
}

TEST(Plane, DistancesAndConstruction) {
    const Plane p(Vector3{0, 0, -3}, Vector3{0, 0, 4});  // z == 4, facing back
    EXPECT_EQ(p.normal, Vector3::back());
    EXPECT_FLOAT_EQ(p.distance, 4.0f);
    EXPECT_FLOAT_EQ(p.getDistanceToPoint({7, 7, 1}), 3.0f);
    EXPECT_FLOAT_EQ(p.getDistanceToPoint({7, 7, 6}), -2.0f);
    EXPECT_TRUE(p.getSide({0, 0, 0}));
    EXPECT_FALSE(p.flipped().getSide({0, 0, 0}));
    EXPECT_TRUE(approxEqual(p.closestPointOnPlane({1, 2, 9}), Vector3{1, 2, 4}));

    // The normal follows the order of the points: (b - a) x (c - a) = (0, 0, 1) x (1, 0, 0) = up.
    // Swapping two points would flip it.
    Plane tri = Plane::fromPoints({0, 1, 0}, {0, 1, 1}, {1, 1, 0});
    EXPECT_TRUE(approxEqual(tri.normal, Vector3::up()));
    EXPECT_FLOAT_EQ(tri.distance, -1.0f);
}

}  // namespace
}  // namespace fern
