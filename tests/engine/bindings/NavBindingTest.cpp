#include <gtest/gtest.h>

#include "BindingsTestSupport.h"
#include "engine/core/SceneObject.h"
#include "engine/math/Vector2.h"
#include "engine/nav/RVOSimulator.h"

namespace fern::lua::test {
namespace {

using NavBindingTest = BindingsTest;

TEST_F(NavBindingTest, ScriptsAddAndRemoveAvoidanceWalls) {
    run(R"(
        sim = SceneObject.new("Avoidance"):AddComponent("RVOSimulator")
        wall = sim:AddObstacle({Vector3.new(0, 0, -5), Vector3.new(0, 3, 5)})
        box = sim:AddObstacle({Vector3.new(4, 0, 0), Vector3.new(6, 0, 0), Vector3.new(6, 0, 2)}, true)
        bad = sim:AddObstacle({Vector3.new(1, 0, 1)})
        sim:RemoveObstacle(wall)
    )");
    EXPECT_TRUE(eval<bool>("wall >= 0 and box > wall and bad == -1"));
    auto* sim = SceneObject::find("Avoidance")->getComponent<RVOSimulator>();
    ASSERT_NE(sim, nullptr);
    const auto& segments = sim->simulator().obstacleSegments();
    ASSERT_EQ(segments.size(), 3u) << "the closed triangle's three sides; the wall is gone";
    EXPECT_EQ(segments[0].a, (Vector2{4, 0})) << "world x and z make the plane's x and y";
    EXPECT_EQ(segments[2].b, (Vector2{4, 0}));
}

}  // namespace
}  // namespace fern::lua::test
