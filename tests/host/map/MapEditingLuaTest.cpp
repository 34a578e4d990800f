#include <gtest/gtest.h>

#include "engine/core/LayerTable.h"
#include "engine/core/SceneObject.h"
#include "engine/ui/PointerEventData.h"
#include "host/HostBindings.h"
#include "host/map/MapComponents.h"
#include "host/map/TouchGridEdit.h"
#include "support/RenderedLua.h"

namespace fern::host::test {
namespace {

// A touch pad over a ground slab seen straight down (50 pixels a unit; the 1000 x 500 screen's centre is the
// world's origin), its script function registered from Lua; pointer events come from the test.
class MapEditingLuaTest : public lua::test::RenderedLuaTest {
protected:
    void SetUp() override {
        RenderedLuaTest::SetUp();
        registerMapBindings(L);
        registerMapComponents();
        engine->layers().setName(9, "Ground");
        run(R"(
            local ground = SceneObject.new("ground")
            ground.layer = LayerMask.NameToLayer("Ground")
            ground.transform.position = Vector3.new(0, -0.5, 0)
            ground:AddComponent("BoxCollider").size = Vector3.new(100, 1, 100)
            local cameraObject = SceneObject.new("MapCamera")
            cameraObject.transform.position = Vector3.new(0, 20, 0)
            cameraObject.transform.eulerAngles = Vector3.new(90, 0, 0)
            camera = cameraObject:AddComponent("Camera")
            camera.orthographic = true
            camera.orthographicSize = 5
            pad = SceneObject.new("Pad")
            pad:AddComponent("TouchGridEdit")
            panel = pad:AddComponent("TouchGridPanel")
            panel:SetCamera(camera)
            asked, ended, pending, deferred = {}, 0, {}, false
            panel:SetLuaHandle(function(testing, x, z, lx, ly)
                if not testing then ended = ended + 1 return end
                asked[#asked + 1] = x
                if deferred then pending[#pending + 1] = {x, z} return end
                panel:SetTouchResult(x < 3, x, z)  -- the script takes ground left of x = 3
            end)
        )");
        edit = eval<TouchGridEdit*>("pad:GetComponent('TouchGridEdit')");
        ASSERT_TRUE(edit);
    }

    void pointer(void (TouchGridEdit::*entry)(PointerEventData&), float x, float y) {
        PointerEventData e;
        e.position = {x, y};
        (edit->*entry)(e);
    }
    int routePoints() { return eval<int>("#SceneObject.Find('line0'):GetComponent('ScreenLine').points"); }

    TouchGridEdit* edit = nullptr;
};

TEST_F(MapEditingLuaTest, TheScriptAcceptsOrRefusesEachSampledGroundPoint) {
    // f = min(1000 / 1080, 500 / 1920): the largest gap is 80 f = 20.83 pixels.
    EXPECT_NEAR(edit->maxDis, 80.0f * 500.0f / 1920.0f, 1e-4f);
    pointer(&TouchGridEdit::onPointerDown, 500, 250);
    pointer(&TouchGridEdit::onDrag, 540, 250);  // two points, 20 pixels apart
    pointer(&TouchGridEdit::onDrag, 700, 250);  // eight more, 20 pixels apart
    EXPECT_EQ(eval<int>("#asked"), 11);
    EXPECT_NEAR(eval<float>("asked[1]"), 0.0f, 1e-3f);
    EXPECT_NEAR(eval<float>("asked[11]"), 4.0f, 1e-3f);
    // Accepted: 0, 0.4, 0.8, then 1.2 to 2.8; refused: 3.2, 3.6, 4.0.
    EXPECT_EQ(routePoints(), 8);
    EXPECT_NEAR(eval<float>("SceneObject.Find('line0'):GetComponent('ScreenLine').points[8].x"), 2.8f, 1e-3f);
    EXPECT_NEAR(eval<float>("SceneObject.Find('line0'):GetComponent('ScreenLine').points[8].y"), 0.01f, 1e-6f);

    // Answers may come later: the points join the route when the script gives them.
    run("deferred = true");
    pointer(&TouchGridEdit::onPointerDown, 400, 250);
    EXPECT_EQ(routePoints(), 0) << "a press starts a new drawing";
    pointer(&TouchGridEdit::onDrag, 400, 270);
    EXPECT_EQ(routePoints(), 0);
    run("for _, p in ipairs(pending) do panel:SetTouchResult(true, p[1], p[2]) end");
    EXPECT_EQ(routePoints(), 2);

    pointer(&TouchGridEdit::onPointerUp, 400, 270);
    EXPECT_EQ(eval<int>("ended"), 1) << "lifting the finger tells the script";
    EXPECT_EQ(routePoints(), 0);
    EXPECT_TRUE(eval<bool>("panel.UseOneLine and panel.RT == nil"));
}

TEST_F(MapEditingLuaTest, TouchesReachTheGroundThroughACameraDrawingIntoASmallerSceneTexture) {
    // The post-processing stack at reduced resolution: the camera draws into a texture of half the screen.
    run("sceneTexture = RenderTexture.new(500, 250, 24) camera.targetTexture = sceneTexture");
    pointer(&TouchGridEdit::onPointerDown, 700, 250);
    EXPECT_EQ(eval<int>("#asked"), 1);
    EXPECT_NEAR(eval<float>("asked[1]"), 4.0f, 1e-3f) << "the touch's ground point, whatever the texture's size";
}

TEST_F(MapEditingLuaTest, AScriptErrorIsLoggedAndTheDrawingGoesOn) {
    run("panel:SetLuaHandle(function(testing, x, z) if x > 1.1 then error('refused loudly') end "
        "panel:SetTouchResult(testing, x, z) end)");
    pointer(&TouchGridEdit::onPointerDown, 500, 250);
    pointer(&TouchGridEdit::onDrag, 560, 250);  // x 0.3, 0.6, 0.9 answered; 1.2 raises
    EXPECT_TRUE(log.contains("refused loudly"));
    EXPECT_EQ(routePoints(), 4);
    pointer(&TouchGridEdit::onDrag, 540, 230);  // back to x 1.0 and 0.8: answered again
    EXPECT_EQ(routePoints(), 6);
}

}  // namespace
}  // namespace fern::host::test
