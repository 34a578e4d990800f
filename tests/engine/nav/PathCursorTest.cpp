/*
 * Moves a cursor along a short polyline and compares its position with points worked out by hand.
 * The cursor is steered by distance, by the closest point and by where the path leaves a circle,
 * and each call starts from where the one before left it, so the order of the calls within a test
 * matters.
 */
#include <gtest/gtest.h>

#include <vector>

#include "engine/nav/PathCursor.h"

namespace fern::test {
namespace {

// An L: 4 units along x, then 3 along z.
const std::vector<Vector3> kL = {{0, 0, 0}, {4, 0, 0}, {4, 0, 3}};

void expectAt(Vector3 actual, Vector3 expected) {
    EXPECT_NEAR(actual.x, expected.x, 1e-4f);
    EXPECT_NEAR(actual.y, expected.y, 1e-4f);
    EXPECT_NEAR(actual.z, expected.z, 1e-4f);
}

TEST(PathCursorTest, DistancesAndAdvancingAreClampedToThePath) {
    PathCursor c;
    EXPECT_FALSE(c.valid());
    std::vector<Vector3> single = {{1, 0, 1}};
    c.setPath(&single);
    EXPECT_FALSE(c.valid()) << "a single point is no polyline";
    c.setPath(&kL);
    ASSERT_TRUE(c.valid());
    EXPECT_FLOAT_EQ(c.totalDistance(), 7.0f);
    // Four units use up the first leg and the fifth goes into the second, giving (4, 0, 1). Going
    // back 2.5 then leaves 2.5 from the start, on the first leg again.
    c.moveByDistance(5.0f);
    expectAt(c.position(), {4, 0, 1});
    EXPECT_FLOAT_EQ(c.remainingDistance(), 2.0f);
    c.moveByDistance(-2.5f);
    expectAt(c.position(), {2.5f, 0, 0});
    c.moveByDistance(100.0f);
    expectAt(c.position(), {4, 0, 3});
    c.moveByDistance(-100.0f);
    expectAt(c.position(), {0, 0, 0});
    expectAt(c.endPoint(), {4, 0, 3});
    c.setPath(nullptr);
    EXPECT_FALSE(c.valid());
}

TEST(PathCursorTest, NearPositionLooksAheadOrBackWithoutMoving) {
    PathCursor c;
    c.setPath(&kL);
    c.moveByDistance(3.0f);
    // Looks from distance 3: two ahead is 5, one unit into the second leg, and one back is 2.
    // Offsets past either end stop at that end.
    expectAt(c.nearPosition(2.0f), {4, 0, 1});
    expectAt(c.nearPosition(-1.0f), {2, 0, 0});
    expectAt(c.nearPosition(1000.0f), {4, 0, 3});
    expectAt(c.nearPosition(-1000.0f), {0, 0, 0});
    EXPECT_FLOAT_EQ(c.distance(), 3.0f);
}

TEST(PathCursorTest, ClosestPointAndCircleExitMovesFollowTheirRules) {
    PathCursor c;
    c.setPath(&kL);
    c.moveToLocallyClosestPoint({4.5f, 0, 2});
    expectAt(c.position(), {4, 0, 2});
    c.moveToLocallyClosestPoint({1, 0, -1}, true, false);
    expectAt(c.position(), {4, 0, 2});  // backwards was not allowed
    c.moveToLocallyClosestPoint({1, 0, -1});
    expectAt(c.position(), {1, 0, 0});

    MovementPlane plane;
    // The cursor stands at x = 1, the circle's centre, and the path leaves a radius of 2 at x = 3.
    c.moveToCircleIntersection2D({1, 0, 0}, 2.0f, plane);
    expectAt(c.position(), {3, 0, 0});
    // Now the circle contains the corner, so the exit lies on the second leg, 2 units up from (4,
    // 0, 0).
    c.moveToCircleIntersection2D({4, 5, 0}, 2.0f, plane);  // height does not count in the plane
    expectAt(c.position(), {4, 0, 2});
    // This circle is left at x = 1, which is behind the cursor, so the cursor stays.
    c.moveToCircleIntersection2D({0, 0, 0}, 1.0f, plane);
    expectAt(c.position(), {4, 0, 2});  // never backwards
    c.moveToCircleIntersection2D({4, 0, 3}, 10.0f, plane);
    expectAt(c.position(), {4, 0, 3});  // the rest of the path is inside: the end
}

}  // namespace
}  // namespace fern::test
