#include <gtest/gtest.h>

#include "host/HostBindings.h"
#include "support/RenderedLua.h"

namespace fern::host::test {
namespace {

class HelpersLuaTest : public lua::test::RenderedLuaTest {
protected:
    void SetUp() override {
        RenderedLuaTest::SetUp();
        registerGeometryBindings(L);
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
    EXPECT_TRUE(eval<bool>("before.x == 0 and before.z == 0"));
    // 1000 x 500 screen, 50 pixels a unit from its centre.
    EXPECT_NEAR(eval<float>("screen.x"), 600.0f, 1e-3f);
    EXPECT_NEAR(eval<float>("screen.y"), 300.0f, 1e-3f);
    EXPECT_TRUE(eval<bool>("holder:GetObject(5) == nil and holder:GetObject(0).name == 'a'"));
    EXPECT_TRUE(eval<bool>("not holder:GetObject(0).activeSelf and holder:GetObject(1).activeSelf"));
    EXPECT_FLOAT_EQ(eval<float>("keep.TargetOffset.z"), 1.0f);
    EXPECT_TRUE(eval<bool>("CxRandom == nil and CxSort == nil")) << "no script classes";
}

}  // namespace
}  // namespace fern::host::test
