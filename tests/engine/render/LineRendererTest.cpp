/*
 * Checks how line points become triangle strips, and how named screen lines place such points in
 * front of the main camera. A LineRenderer takes positions, widths, colours and a topology, and
 * geometry() builds the vertices from them when something has changed. ScreenLine sits on top:
 * draw() turns screen or world points into positions on a plane before the camera, hands them to
 * its LineRenderer and returns how many it placed. Its lines are found by name through static
 * calls, so the fixture removes its line after each test. The last test drives the same path from
 * Lua.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "RenderTestSupport.h"
#include "engine/render/LineGeometry.h"
#include "engine/render/LineRenderer.h"
#include "engine/render/ScreenLine.h"
#include "support/RenderedLua.h"

namespace fern::test {
namespace {

class LineRendererTest : public RenderTest {
protected:
    void SetUp() override {
        RenderTest::SetUp();
        line = SceneObject::create("Route")->addComponent<LineRenderer>();
    }
    LineRenderer* line = nullptr;
};

// Compares channel by channel with a small tolerance, since blended colours are computed in
// floats, and labels each failure with the place on the line.
void expectColor(Color actual, Color expected, const char* what) {
    EXPECT_NEAR(actual.r, expected.r, 1e-4f) << what;
    EXPECT_NEAR(actual.g, expected.g, 1e-4f) << what;
    EXPECT_NEAR(actual.b, expected.b, 1e-4f) << what;
    EXPECT_NEAR(actual.a, expected.a, 1e-4f) << what;
}

TEST_F(LineRendererTest, AStraightLineIsOneStripWithItsWidthsColoursAndUvsBlendedAlongIt) {
    line->setPositions({{0, 0, 0}, {5, 0, 0}, {10, 0, 0}});
    line->setWidth(2, 4);
    line->setStartColor(Color(1, 0, 0, 1));
    line->setEndColor(Color(0, 0, 1, 1));
    const LineGeometry& g = line->geometry();
    ASSERT_EQ(g.strips.size(), 1u);
    EXPECT_EQ(g.strips[0].first, 0u);
    // Each point gives a pair of vertices, left at the even index and right at the odd one, so
    // three points give six.
    ASSERT_EQ(g.strips[0].count, 6u);
    ASSERT_EQ(g.vertices.size(), 6u);
    // Flat on the ground facing up, the left edge of a line running along +x is toward +z.
    expectNear(g.vertices[0].position, {0, 0, 1}, "start, left");
    expectNear(g.vertices[1].position, {0, 0, -1}, "start, right");
    // The middle point is halfway along, so its width is (2 + 4) / 2 = 3 and each edge lies 1.5
    // from the centre line.
    expectNear(g.vertices[2].position, {5, 0, 1.5f}, "middle, left: width 3");
    expectNear(g.vertices[4].position, {10, 0, 2}, "end, left");
    expectNear(g.vertices[5].position, {10, 0, -2}, "end, right");
    // The first coordinate runs from 0 to 1 along the line, the second from 0 on the left edge to
    // 1 on the right.
    EXPECT_EQ(g.vertices[0].uv, Vector2(0, 0));
    EXPECT_EQ(g.vertices[1].uv, Vector2(0, 1));
    EXPECT_NEAR(g.vertices[2].uv.x, 0.5f, 1e-6f);
    EXPECT_EQ(g.vertices[5].uv, Vector2(1, 1));
    expectColor(g.vertices[0].color, Color(1, 0, 0, 1), "start colour");
    expectColor(g.vertices[3].color, Color(0.5f, 0, 0.5f, 1), "halfway");
    expectColor(g.vertices[5].color, Color(0, 0, 1, 1), "end colour");
}

TEST_F(LineRendererTest, CornersAreMitredAndALoopClosesBackToItsFirstPoint) {
    line->setPositions({{0, 0, 0}, {10, 0, 0}, {10, 0, 10}});
    // The half width is 1. The left edge of the first segment is z = 1 and that of the second is x
    // = 10 - 1 = 9; the mitre puts the left vertex where they cross, farther from the point than
    // the half width.
    line->setWidth(2, 2);
    const LineGeometry& open = line->geometry();
    ASSERT_EQ(open.vertices.size(), 6u);
    // The right-angle corner: the edges meet at (9, 0, 1) inside and (11, 0, -1) outside.
    expectNear(open.vertices[2].position, {9, 0, 1}, "inner corner");
    expectNear(open.vertices[3].position, {11, 0, -1}, "outer corner");
    expectNear(open.vertices[4].position, {9, 0, 10}, "end, left of +z");

    line->setPositions({{0, 0, 0}, {10, 0, 0}, {10, 0, 10}, {0, 0, 10}});
    line->setLoop(true);
    const LineGeometry& closed = line->geometry();
    ASSERT_EQ(closed.vertices.size(), 10u) << "four corners and the first again";
    // In a loop the first corner also has an incoming segment, from (0, 0, 10) down to the origin.
    // Its left edge is x = 1 and the outgoing one is z = 1, hence (1, 0, 1).
    expectNear(closed.vertices[0].position, {1, 0, 1}, "the first corner is mitred too");
    expectNear(closed.vertices[8].position, closed.vertices[0].position, "closing pair");
    EXPECT_FLOAT_EQ(closed.vertices[8].uv.x, 1.0f);
    // Vertex 4 belongs to the third corner, 20 units along a closed length of 40. The closing side
    // counts in that length.
    EXPECT_FLOAT_EQ(closed.vertices[4].uv.x, 0.5f);
}

TEST_F(LineRendererTest, RepeatedPointsAndTooFewPointsDrawNothingStrange) {
    // A repeated point has no direction of its own. It keeps its pair of vertices but must take
    // over the direction of the real segment, or the width would collapse or turn into NaN.
    line->setPositions({{0, 0, 0}, {0, 0, 0}, {4, 0, 0}, {4, 0, 0}});
    line->setWidth(2, 2);
    const LineGeometry& g = line->geometry();
    ASSERT_EQ(g.vertices.size(), 8u);
    for (const LineVertex& v : g.vertices)
        EXPECT_NEAR(std::abs(v.position.z), 1.0f, 1e-5f);
    // A single point gives no direction to lay a width across, so there is no strip.
    line->setPositions({{3, 0, 3}});
    EXPECT_TRUE(line->geometry().strips.empty());
    line->setPositions({{3, 0, 3}, {3, 0, 3}});
    EXPECT_TRUE(line->geometry().strips.empty()) << "no length";
    line->setPositionCount(0);
    EXPECT_TRUE(line->geometry().vertices.empty());
}

TEST_F(LineRendererTest, LocalSpaceFollowsTheTransformAndRebuildsOnlyAfterAChange) {
    line->setUseWorldSpace(false);
    line->setPositions({{0, 0, 0}, {1, 0, 0}});
    line->setWidth(1, 1);
    line->transform()->setPosition({5, 0, 0});
    expectNear(line->geometry().vertices[0].position, {5, 0, 0.5f}, "moved with its object");
    // The counter is read after the first build, so the checks below measure just the builds that
    // follow.
    const uint64_t built = line->rebuilds();
    line->geometry();
    EXPECT_EQ(line->rebuilds(), built) << "nothing changed";
    line->transform()->setPosition({5, 0, 2});
    // Vertex 2 is the left edge of the second point: x is 1 + 5, and z is half of width 1 plus the
    // move of 2.
    expectNear(line->geometry().vertices[2].position, {6, 0, 2.5f}, "followed the move");
    EXPECT_EQ(line->rebuilds(), built + 1);
}

TEST_F(LineRendererTest, SegmentsAndPointsAreStripsOfTheirOwn) {
    // Points are taken in pairs, 0 with 1 and 2 with 3. The fifth has no partner.
    line->setPositions({{0, 0, 0}, {2, 0, 0}, {0, 0, 5}, {0, 0, 7}, {9, 9, 9}});
    line->setPointWidths({2, 2, 4, 4, 1});
    line->setTopology(LineTopology::Segments);
    const LineGeometry& segments = line->geometry();
    ASSERT_EQ(segments.strips.size(), 2u) << "the odd last point is not drawn";
    // The first segment fills vertices 0 to 3, so the second strip starts at 4.
    EXPECT_EQ(segments.strips[1].first, 4u);
    expectNear(segments.vertices[0].position, {0, 0, 1}, "first segment");
    // Width 4 from the per-point list puts the edge 2 units to the side of (0, 0, 5).
    expectNear(segments.vertices[4].position, {-2, 0, 5}, "second segment, along +z: left is -x");

    line->setPositions({{0, 0, 0}, {10, 0, 0}});
    line->setPointWidths({});
    line->setWidth(2, 2);
    line->setTopology(LineTopology::Points);
    const LineGeometry& points = line->geometry();
    ASSERT_EQ(points.strips.size(), 2u);
    ASSERT_EQ(points.vertices.size(), 8u);
    // Vertices 4 to 7 are the square around the second point, reaching from 9 to 11 in x and from
    // -1 to 1 in z. Absolute distances leave the order of the corners open.
    for (int k = 0; k < 4; ++k) {
        Vector3 p = points.vertices[4 + k].position;
        EXPECT_NEAR(std::abs(p.x - 10), 1.0f, 1e-5f);
        EXPECT_NEAR(std::abs(p.z), 1.0f, 1e-5f);
        EXPECT_NEAR(p.y, 0.0f, 1e-5f) << "a square facing up";
    }
}

TEST_F(LineRendererTest, PositionsOutOfRangeOrNotFiniteAreRefused) {
    // Two positions make 0 and 1 the valid indices, so 2 is the first one outside. New positions
    // read as zero, which is what index 0 still holds after the refused NaN.
    line->setPositionCount(2);
    line->setPosition(1, {1, 2, 3});
    line->setPosition(2, {1, 1, 1});
    line->setPosition(0, {NAN, 0, 0});
    // One bad point refuses the whole list: the count stays at 2 and index 1 keeps the value set
    // before.
    EXPECT_FALSE(line->setPositions({{0, 0, 0}, {INFINITY, 0, 0}}));
    EXPECT_EQ(line->positionCount(), 2);
    EXPECT_EQ(line->getPosition(0), Vector3(0, 0, 0));
    EXPECT_EQ(line->getPosition(1), Vector3(1, 2, 3));
    // Reading outside the range gives the zero vector instead of failing.
    EXPECT_EQ(line->getPosition(-1), Vector3(0, 0, 0));
    EXPECT_TRUE(log.contains(LogLevel::Warning, "not finite"));
    EXPECT_TRUE(log.contains(LogLevel::Warning, "outside"));
    // A negative width and one that is not a number both end up as 0.
    line->setWidth(-3, NAN);
    EXPECT_EQ(line->startWidth(), 0.0f);
    EXPECT_EQ(line->endWidth(), 0.0f);
}

class ScreenLineTest : public RenderTest {
protected:
    // The lines are drawn through the camera tagged "MainCamera". A field of view of 60 degrees
    // gives the half angle of 30 used in the expected values.
    void SetUp() override {
        RenderTest::SetUp();
        camera = makeCamera("Main Camera");
        camera->sceneObject()->setTag("MainCamera");
        camera->setFieldOfView(60);
    }
    // A name that is already gone makes remove() return false and nothing more, so this also suits
    // the test that removes the line itself.
    void TearDown() override {
        ScreenLine::remove("Route");
        RenderTest::TearDown();
    }
    Camera* camera = nullptr;
};

TEST_F(ScreenLineTest, ScreenPointsLandOnTheCanvasWithWidthsInPixels) {
    // The points run from the middle of the left edge to the centre of a screen 1000 pixels wide
    // and 500 high.
    ScreenLine* route = ScreenLine::create("Route", {{0, 250, 0}, {500, 250, 0}}, 10.0f, Color(0, 1, 0, 1));
    route->planeDistance = 10.0f;
    route->depth = 7;
    EXPECT_EQ(route->draw(), 2);
    LineRenderer* r = route->renderer();
    ASSERT_NE(r, nullptr);
    EXPECT_EQ(r->sortingOrder(), 7);
    // 500 pixels are 2 * 10 * tan(30 degrees) units high at 10 units: the screen's centre is straight ahead
    // and its left edge 2 * 5.7735 units to the left (the screen is twice as wide as high).
    const float halfHeight = 10.0f * std::tan(30.0f * 3.14159265f / 180.0f);
    expectNear(r->getPosition(0), {-2 * halfHeight, 0, 10}, "left edge");
    expectNear(r->getPosition(1), {0, 0, 10}, "centre");
    const LineGeometry& g = r->geometry();
    ASSERT_EQ(g.vertices.size(), 4u);
    // One pixel is 2 * 5.7735 / 500 = 0.0231 units at this distance, so 10 pixels are about 0.231
    // units.
    EXPECT_NEAR(distance(g.vertices[0].position, g.vertices[1].position), 10 * 2 * halfHeight / 500, 1e-4f)
        << "10 pixels wide";
    EXPECT_NEAR(g.vertices[0].position.z, 10.0f, 1e-4f) << "the face looks at the camera";
    EXPECT_EQ(g.vertices[0].color, Color(0, 1, 0, 1));
}

TEST_F(ScreenLineTest, WorldPointsAreSeenThroughTheCameraAndThoseBehindItAreLeftOut) {
    // The second point lies behind the camera at the origin. Dropping it moves the third point up
    // to index 1 of the renderer.
    ScreenLine* route = ScreenLine::create("Route", {{0, 0, 50}, {0, 0, -50}, {5, 0, 100}}, 2.0f);
    route->space = ScreenLine::Space::World;
    route->planeDistance = 10.0f;
    EXPECT_EQ(route->draw(), 2);
    expectNear(route->renderer()->getPosition(0), {0, 0, 10}, "straight ahead");
    // Scaling (5, 0, 100) by 10 / 100 brings it onto the plane at 10 units and keeps it at the
    // same place on the screen.
    expectNear(route->renderer()->getPosition(1), {0.5f, 0, 10},
               "a tenth of the way at a tenth of the distance");
    // The camera looks along +z, and the farthest point is at z = 100.
    camera->transform()->setPosition({0, 0, 200});
    EXPECT_EQ(route->draw(), 0) << "everything is behind the camera now";
}

TEST_F(ScreenLineTest, NamesAreUniqueAndRemovalDestroysTheLine) {
    ScreenLine* first = ScreenLine::create("Route", {{0, 0, 0}, {1, 1, 0}});
    EXPECT_EQ(ScreenLine::find("Route"), first);
    // Creating under a name in use replaces the old line, so the first pointer is not used after
    // this.
    ScreenLine* second = ScreenLine::create("Route", {{0, 0, 0}, {2, 2, 0}});
    EXPECT_EQ(ScreenLine::find("Route"), second) << "the same name replaces the old line";
    EXPECT_EQ(second->sceneObject()->name(), "Route");
    EXPECT_TRUE(ScreenLine::remove("Route"));
    EXPECT_EQ(ScreenLine::find("Route"), nullptr);
    EXPECT_FALSE(ScreenLine::remove("Route"));
}

TEST_F(ScreenLineTest, WithoutACameraNothingIsDrawn) {
    // A disabled camera does not count as the main one. The line and its renderer still exist, but
    // draw() has to leave the geometry empty.
    camera->setEnabled(false);
    ScreenLine* route = ScreenLine::create("Route", {{0, 0, 0}, {100, 100, 0}});
    EXPECT_EQ(route->draw(), 0);
    EXPECT_TRUE(route->renderer()->geometry().vertices.empty());
}

}  // namespace
}  // namespace fern::test

namespace fern::lua::test {
namespace {

using ScreenLineLuaTest = RenderedLuaTest;

// The script copies its results into globals while the line exists, because Remove ends it before
// the C++ side reads anything.
TEST_F(ScreenLineLuaTest, ScriptsDrawNamedLinesThroughTheMainCamera) {
    run(R"(
        local cam = SceneObject.new("Main Camera")
        cam.tag = "MainCamera"
        cam:AddComponent("Camera")
        local line = ScreenLine.Create("Path", {Vector3.new(0, 250, 0), Vector3.new(500, 250, 0)}, 4,
                                       Color.new(1, 0, 0, 1))
        line.planeDistance = 10
        line.depth = 3
        drawn = line:Draw()
        count = line.renderer.positionCount
        same = ScreenLine.Find("Path") == line
        removed = ScreenLine.Remove("Path")
        gone = ScreenLine.Find("Path") == nil
    )");
    EXPECT_EQ(eval<int>("drawn"), 2);
    EXPECT_EQ(eval<int>("count"), 2);
    EXPECT_TRUE(eval<bool>("same"));
    EXPECT_TRUE(eval<bool>("removed"));
    EXPECT_TRUE(eval<bool>("gone"));
}

}  // namespace
}  // namespace fern::lua::test
