/*
 * Checks how a grid graph turns a physics scene into walkable nodes and links, and how the nearest
 * walkable point is looked up on it. The scan tests place colliders on an obstacle layer and a
 * ground layer, point the graph's masks at them and compare each node with hand-computed geometry.
 * The lookup test draws its graph instead and narrows one constraint step by step, so its queries
 * depend on the changes made before them.
 */
#include "NavTestSupport.h"

namespace fern::test {
namespace {

using GridGraphTest = NavTest;

constexpr int kObstacle = 8;
constexpr int kGround = 9;

TEST_F(GridGraphTest, AScanMarksNodesUnderObstacleCollidersUnwalkableAndPutsTheRestOnTheGround) {
    auto place = [](const char* name, Vector3 at, Vector3 size, int layer) {
        SceneObject* o = SceneObject::create(name);
        o->setLayer(layer);
        o->transform()->setPosition(at);
        o->addComponent<BoxCollider>()->setSize(size);
    };
    place("ground", {0, -0.5f + 0.25f, 0}, {20, 1, 20}, kGround);  // top at y = 0.25
    place("wall", {0.5f, 1, 0}, {1, 2, 6}, kObstacle);               // x in [0, 1], z in [-3, 3]
    place("crate", {-3.5f, 0.75f, -3.5f}, {1, 1, 1}, 0);             // not an obstacle layer
    graph->width = 10;
    graph->depth = 10;
    graph->center = {0, 0, 0};
    // Node centres lie at -4.5 to 4.5, and the test reaches 0.4 around them. Column 4 at x = -0.5
    // ends at -0.1, just short of the wall, and row 1 at z = -3.5 ends at -3.1, so only nodes
    // centred inside the wall are blocked.
    graph->collisionDiameter = 0.8f;
    graph->collisionMask = 1 << kObstacle;
    // The crate's layer is in neither mask, so it neither blocks nodes nor lifts them.
    graph->heightMask = 1 << kGround;
    pathfinder->scan();

    for (int z = 0; z < 10; ++z) {
        for (int x = 0; x < 10; ++x) {
            const GridNode* n = graph->node(x, z);
            bool underWall = x == 5 && z >= 2 && z <= 7;
            EXPECT_EQ(n->walkable, !underWall) << x << "," << z;
            EXPECT_NEAR(n->position.y, 0.25f, 1e-3f);
        }
    }
    const GridNode* beside = graph->node(4, 5);
    EXPECT_TRUE(graph->connected(*beside, 0) && !graph->connected(*beside, 1)) << "no link into the wall";
    // Direction 4 goes up one in x and down one in z. From (4, 2) it would reach the open node (5,
    // 1) but brush the wall node (5, 2), so the link is refused.
    EXPECT_FALSE(graph->connected(*graph->node(4, 2), 4)) << "no corner cut past the wall's end";
    EXPECT_TRUE(graph->connected(*graph->node(4, 1), 4)) << "a diagonal with both sides open";
    EXPECT_EQ(pathfinder->scanCount(), 1);
}

TEST_F(GridGraphTest, NodesWithoutGroundBelowAreUnwalkable) {
    SceneObject* ground = SceneObject::create("ground");
    ground->setLayer(kGround);
    // The ground spans -1 to 1 on both axes, which covers the centres at -0.5 and 0.5 but not
    // those at -1.5 and 1.5.
    ground->addComponent<BoxCollider>()->setSize({2, 1, 2});  // under the middle four nodes only
    ground->transform()->setPosition({0, -0.5f, 0});
    graph->width = 4;
    graph->depth = 4;
    graph->heightMask = 1 << kGround;
    pathfinder->scan();
    int walkable = 0;
    for (const GridNode& n : graph->nodes())
        walkable += n.walkable;
    EXPECT_EQ(walkable, 4);
}

TEST_F(GridGraphTest, TheNearestWalkablePointHonoursTagsGraphsAndDistanceKind) {
    draw({
        "......",
        "..#...",
        "..#...",
        "......",
    });
    NNConstraint c;
    // Open nodes next to the wall are (2, 3), 0.2 away across z = 3, and (1, 2), 0.3 away across x
    // = 2. The first wins until its tag is excluded below.
    NNInfo inWall = pathfinder->getNearest({2.3f, 0, 2.8f}, c);  // inside wall node (2, 2)
    ASSERT_TRUE(inWall.found());
    EXPECT_EQ(pathfinder->nodeOf(inWall.node)->x, 2);
    EXPECT_EQ(pathfinder->nodeOf(inWall.node)->z, 3);
    EXPECT_NEAR(inWall.position.z, 3.0f, 1e-4f);
    EXPECT_NEAR(inWall.position.x, 2.3f, 1e-4f);

    graph->setTag(2, 3, 5);
    c.tags = ~(1u << 5);
    NNInfo untagged = pathfinder->getNearest({2.3f, 0, 2.8f}, c);
    ASSERT_TRUE(untagged.found());
    EXPECT_EQ(pathfinder->nodeOf(untagged.node)->x, 1) << "node (1, 2), 0.3 away";
    EXPECT_EQ(pathfinder->nodeOf(untagged.node)->z, 2);

    // With no graph admitted the lookup has to report nothing found, not fall back to some node.
    c.graphMask = 0;
    EXPECT_FALSE(pathfinder->getNearest({2.3f, 0, 2.8f}, c).found());

    NNConstraint high;
    high.distanceXZ = true;
    EXPECT_TRUE(pathfinder->getNearest({0.5f, 500.0f, 0.5f}, high).found()) << "XZ distance ignores height";
    high.distanceXZ = false;
    EXPECT_FALSE(pathfinder->getNearest({0.5f, 500.0f, 0.5f}, high).found()) << "beyond the 100 unit reach";
}

}  // namespace
}  // namespace fern::test
