/*
 * Runs Lua snippets against the geometry and physics bindings, then checks their effects from C++
 * by evaluating short Lua expressions. Each script assigns the values checked later to globals,
 * because its locals are out of scope for the later eval calls. The expected numbers come from a
 * 1000 x 500 screen and an orthographic view 10 units high, so one world unit covers 50 pixels.
 */
#include <gtest/gtest.h>

#include "engine/core/LayerTable.h"
#include "engine/physics/PhysicsComponents.h"
#include "host/HostBindings.h"
#include "support/RenderedLua.h"

namespace fern::host::test {
namespace {

class HelpersLuaTest : public lua::test::RenderedLuaTest {
protected:
    // The base set-up runs first so that L is ready when the geometry bindings are registered on
    // it.
    void SetUp() override {
        RenderedLuaTest::SetUp();
        registerGeometryBindings(L);
        registerPhysicsComponents();
    }
};

TEST_F(HelpersLuaTest, ScriptsConvertThroughTheSharedInstanceAndPickTargets) {
    run(R"(
        utils = CxTransfromUtils.Instance
        local cameraObject = SceneObject.new("MapCamera")
        cameraObject.transform.position = Vector3.new(0, 0, -10)
        camera = cameraObject:AddComponent("Camera")
        camera.orthographic = true
        camera.orthographicSize = 5
        before = utils:WorldToScreen(Vector3.new(2, 1, 0))
        utils:SetWorldCamera(camera)
        screen = utils:WorldToScreen(Vector3.new(2, 1, 0))
        holder = SceneObject.new("Holder"):AddComponent("TargetHolder")
        holder.ObjectTargets = {SceneObject.new("a"), SceneObject.new("b"), SceneObject.new("c")}
        holder:ShowObject(1)
        keep = SceneObject.new("Keep"):AddComponent("CxRKeep")
    )");
    EXPECT_TRUE(eval<bool>("utils == CxTransfromUtils.Instance and utils:WorldCamera() == camera"));
    // before was converted ahead of SetWorldCamera, and without a world camera the result is the
    // zero vector.
    EXPECT_TRUE(eval<bool>("before.x == 0 and before.z == 0"));
    // 1000 x 500 screen, 50 pixels a unit from its centre.
    EXPECT_NEAR(eval<float>("screen.x"), 600.0f, 1e-3f);
    // Screen y grows upward from the bottom edge: 250 + 1 * 50 = 300.
    EXPECT_NEAR(eval<float>("screen.y"), 300.0f, 1e-3f);
    // Indices start at 0 here, unlike Lua's own tables, and one past the end gives nil instead of
    // raising an error.
    EXPECT_TRUE(eval<bool>("holder:GetObject(5) == nil and holder:GetObject(0).name == 'a'"));
    // ShowObject(1) left b active and switched a off.
    EXPECT_TRUE(eval<bool>("not holder:GetObject(0).activeSelf and holder:GetObject(1).activeSelf"));
    // The script never sets TargetOffset, so this checks its default.
    EXPECT_FLOAT_EQ(eval<float>("keep.TargetOffset.z"), 1.0f);
    EXPECT_TRUE(eval<bool>("CxRandom == nil and CxSort == nil")) << "no script classes";
}

TEST_F(HelpersLuaTest, ScriptsCastNamedRayTestsAndScreenRays) {
    // Layers are named before the script runs because NameToLayer and AddRayCastMask look the
    // names up at once.
    engine->layers().setName(9, "Ground");
    engine->layers().setName(13, "Wall");
    run(R"(
        CxRayHelper.AddRayCastMask(7, "Wall")
        local wall = SceneObject.new("wall")
        wall.layer = LayerMask.NameToLayer("Wall")
        wall.tag = "stone"
        wall.transform.position = Vector3.new(5, 0, 0)
        wall:AddComponent("BoxCollider")
        local ground = SceneObject.new("ground")
        ground.layer = LayerMask.NameToLayer("Ground")
        ground.transform.position = Vector3.new(0, -0.5, 0)
        ground:AddComponent("BoxCollider").size = Vector3.new(100, 1, 100)
        hit = CxRayHelper.HaveColliderBetween(0, 0, 0, 10, 0, 0, 7)
        miss = CxRayHelper.HaveColliderBetween(0, 0, 0, 10, 0, 0, 8)
        point = CxRayHelper.ColliderPointBetween(0, 0, 0, 10, 0, 0, 7)
        trans = CxRayHelper.ColliderTransBetween(0, 0, 0, 10, 0, 0, 7)
        tag = CxRayHelper.ColliderTagBetween(0, 0, 0, 10, 0, 0, 7)
        none = CxRayHelper.ColliderTransBetween(0, 0, 0, 10, 0, 0, 8)

        local utils = CxTransfromUtils.Instance
        local cameraObject = SceneObject.new("MapCamera")
        cameraObject.transform.position = Vector3.new(0, 20, 0)
        cameraObject.transform.eulerAngles = Vector3.new(90, 0, 0)
        local camera = cameraObject:AddComponent("Camera")
        camera.orthographic = true
        camera.orthographicSize = 5
        utils:SetWorldCamera(camera)
        onGround, groundPoint = utils:ScreenRayToWorld(Vector2.new(600, 300), "Ground", 500)
        offGround, zero = utils:ScreenRayToWorld(Vector2.new(600, 300), "Ground", 5)
    )");
    // Wall is layer 13, so test 7 holds just bit 13.
    EXPECT_EQ(eval<int>("CxRayHelper.Mask(7)"), 1 << 13);
    // Test 8 was never given a layer. It hits nothing along the same segment, and its transform
    // comes back as nil.
    EXPECT_TRUE(eval<bool>("hit and not miss and none == nil"));
    // The wall's collider keeps its default size of 1, so its near face is at 5 - 0.5 = 4.5.
    EXPECT_NEAR(eval<float>("point.x"), 4.5f, 1e-4f);
    EXPECT_TRUE(eval<bool>("trans.sceneObject.name == 'wall' and tag == 'stone'"));
    // The ground lies 20 units below the camera, within the range of 500 but beyond the range of
    // 5. A miss still returns a second value, the zero vector.
    EXPECT_TRUE(eval<bool>("onGround and not offGround and zero.x == 0"));
    // With the camera pitched 90 degrees, screen right is +x and screen up is +z. The point is 100
    // pixels right and 50 up of the centre, which gives x = 2 and z = 1.
    EXPECT_NEAR(eval<float>("groundPoint.x"), 2.0f, 1e-3f);
    EXPECT_NEAR(eval<float>("groundPoint.z"), 1.0f, 1e-3f);
}

}  // namespace
}  // namespace fern::host::test
