#include <gtest/gtest.h>

#include "BindingsTestSupport.h"

namespace fern::lua::test {
namespace {

class PhysicsBindingTest : public BindingsTest {
protected:
    void prepare(const fern::test::TempDir& dir) override { dir.write("Data/layers.json", R"({"10": "Obstacle"})"); }
};

TEST_F(PhysicsBindingTest, ScriptsBuildCollidersAndQueryThem) {
    run(R"(
        wall = SceneObject.new("Wall")
        wall.layer = LayerMask.NameToLayer("Obstacle")
        wall.transform.position = Vector3.new(0, 0, 5)
        box = wall:AddComponent("BoxCollider")
        box.size = Vector3.new(2, 2, 2)
        hit = Physics.Raycast(Vector3.new(0, 0, 0), Vector3.new(0, 0, 1), 100, LayerMask.GetMask("Obstacle"))
        miss = Physics.Raycast(Vector3.new(0, 0, 0), Vector3.new(0, 0, 1), 100, 1)
        short = Physics.Raycast(Vector3.new(0, 0, 0), Vector3.new(0, 0, 1), 3)
        all = Physics.RaycastAll(Vector3.new(0, 0, 0), Vector3.new(0, 0, 1))
        near = Physics.OverlapSphere(Vector3.new(0, 0, 3.5), 0.6)
        box.isTrigger = true
        ignored = Physics.Raycast(Vector3.new(0, 0, 0), Vector3.new(0, 0, 1), 100, -1, QueryTriggerInteraction.Ignore)
    )");
    EXPECT_NEAR(eval<double>("hit.distance"), 4.0, 1e-3);
    EXPECT_NEAR(eval<double>("hit.point.z"), 4.0, 1e-3);
    EXPECT_NEAR(eval<double>("hit.normal.z"), -1.0, 1e-3);
    EXPECT_TRUE(eval<bool>("hit.collider == box and hit.transform == wall.transform"));
    EXPECT_TRUE(eval<bool>("miss == nil and short == nil"));
    EXPECT_EQ(eval<int>("#all"), 1);
    EXPECT_TRUE(eval<bool>("#near == 1 and near[1] == box"));
    EXPECT_TRUE(eval<bool>("ignored == nil"));
    EXPECT_TRUE(eval<bool>("Physics.gravity.y < -9"));
    EXPECT_TRUE(eval<bool>("Physics.CheckBox(Vector3.new(0, 0, 5), Vector3.new(0.1, 0.1, 0.1))"));
}

TEST_F(PhysicsBindingTest, AHitOutlivesItsColliderSafely) {
    run(R"(
        wall = SceneObject.new("Wall")
        wall.transform.position = Vector3.new(0, 0, 5)
        wall:AddComponent("SphereCollider").radius = 1
        hit = Physics.Raycast(Vector3.new(0, 0, 0), Vector3.new(0, 0, 1))
        SceneObject.Destroy(wall)
    )");
    step(0.1);
    EXPECT_TRUE(eval<bool>("hit.collider == nil and hit.distance > 3.9"));
    EXPECT_TRUE(eval<bool>("Physics.Raycast(Vector3.new(0, 0, 0), Vector3.new(0, 0, 1)) == nil"));
    EXPECT_TRUE(eval<bool>("Physics.Raycast(Vector3.new(0/0, 0, 0), Vector3.new(0, 0, 1)) == nil"));
    EXPECT_TRUE(eval<bool>("#Physics.OverlapSphere(Vector3.new(1/0, 0, 0), 1) == 0"));
}

}  // namespace
}  // namespace fern::lua::test
