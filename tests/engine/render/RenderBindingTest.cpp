/*
 * Runs Lua scripts against a real engine and checks what they see and what they leave behind in
 * the C++ objects. A test usually builds its scene in run(), keeps the results in Lua globals, and
 * reads them with eval() or through the engine's own pointers. errorOf() covers calls that must
 * raise a script error. Ownership matters most here: script handles, renderer slots and pooled
 * textures each have their own rules on when an object goes away.
 */
#include <gtest/gtest.h>

#include <string>

#include "RenderTestSupport.h"
#include "engine/lua/EngineBindings.h"
#include "engine/render/Material.h"
#include "engine/render/RenderBindings.h"
#include "engine/render/Renderer.h"
#include "support/RenderedLua.h"

namespace fern::lua::test {
namespace {

// Scripts against a real engine and render system: cameras, materials, shaders and renderers as game scripts
// use them.
class RenderBindingTest : public RenderedLuaTest {
protected:
    void SetUp() override {
        RenderedLuaTest::SetUp();
        render->shaders().add("Game/Unit", {{"_Color", Color(1, 1, 1, 1)}, {"_Glow", 0.25f}});
    }
    Vector3 vec(const std::string& expression) { return eval<Vector3>(expression); }
};

TEST_F(RenderBindingTest, CameraFromScripts) {
    run(R"(
        local go = SceneObject.new("Main Camera")
        go.tag = "MainCamera"
        cam = go:AddComponent("Camera")
        cam.fieldOfView = 90
        ui = SceneObject.new("UI"):AddComponent("Camera")
        ui.depth = 5
        ui.orthographic = true
        ui.orthographicSize = 250
    )");
    EXPECT_TRUE(eval<bool>("Camera.main == cam"));
    EXPECT_EQ(eval<int>("#Camera.allCameras"), 2);
    EXPECT_TRUE(eval<bool>("Camera.allCameras[2] == ui"));
    EXPECT_FLOAT_EQ(eval<float>("ui.orthographicSize"), 250.0f);
    EXPECT_FLOAT_EQ(eval<float>("cam.fieldOfView"), 90.0f);
    EXPECT_FLOAT_EQ(eval<float>("ui.depth"), 5.0f);
    // At distance 10 a 90 degree view is 10 units high from the centre and 20 wide. The point is
    // halfway out both ways: 500 + 250 = 750 and 250 + 125 = 375.
    fern::test::expectNear(vec("cam:WorldToScreenPoint(Vector3.new(10, 5, 10))"), {750, 375, 10},
                           "to screen");
    fern::test::expectNear(vec("cam:ScreenToWorldPoint(Vector3.new(750, 375, 10))"), {10, 5, 10}, "to world");
    fern::test::expectNear(vec("ui:WorldToScreenPoint(Vector3.new(0, 0, 1))"), {500, 250, 1}, "ortho centre");
    run("ray = cam:ScreenPointToRay(Vector3.new(500, 250, 0))");
    fern::test::expectNear(vec("ray.direction"), {0, 0, 1}, "ray direction");
    // The ray starts on the near plane at 0.3, so two units along it lies z = 2.3.
    fern::test::expectNear(vec("ray:GetPoint(2)"), {0, 0, 2.3f}, "ray from the near plane");
    // An argument of the wrong type has to raise a script error, which errorOf() returns as text.
    EXPECT_NE(errorOf("cam:WorldToScreenPoint('x')"), "");
}

TEST_F(RenderBindingTest, MaterialsShadersAndRenderers) {
    run(R"(
        shader = Shader.Find("Game/Unit")
        mat = Material.new(shader)
        mat:SetFloat("_Glow", 2)
        mat:EnableKeyword("OUTLINE")
        mat.color = Color.new(1, 0, 0, 1)
        r = SceneObject.new("Unit"):AddComponent("MeshRenderer")
        r.sharedMaterial = mat
        r.sortingOrder = 7
        own = r.material
        own:SetFloat("_Glow", 3)
        mat = nil
        collectgarbage()
    )");
    EXPECT_TRUE(eval<bool>("Shader.Find('Game/Nope') == nil"));
    EXPECT_TRUE(log.contains(LogLevel::Error, "'Game/Nope' not found"));
    EXPECT_EQ(eval<int>("r.sortingOrder"), 7);
    // The copy was made by r.material after the keyword was enabled, so it carries it. It also
    // outlives the script's own material, which was dropped and collected.
    EXPECT_TRUE(eval<bool>("own:IsKeywordEnabled('OUTLINE')"));
    EXPECT_FLOAT_EQ(eval<float>("own:GetFloat('_Glow')"), 3.0f);
    EXPECT_TRUE(eval<bool>("own:HasProperty('_Color') and not own:HasProperty('_Nope')"));
    EXPECT_FLOAT_EQ(eval<float>("own.color.r"), 1.0f);

    auto* renderer = SceneObject::find("Unit")->getComponent<MeshRenderer>();
    ASSERT_NE(renderer, nullptr);
    // Reading r.material in the script put the private copy into the slot, so the shared material
    // seen from C++ is that copy.
    EXPECT_TRUE(renderer->isInstance(renderer->sharedMaterial()));
    EXPECT_EQ(renderer->sortingOrder(), 7);

    run("shared = Material.new(shader); r.sharedMaterial = shared; Material.Destroy(shared)");
    EXPECT_EQ(renderer->sharedMaterial(), nullptr) << "a destroyed material reads as nil";
    // The copy left the slot when another material was assigned above, yet the script can still
    // read and copy it.
    EXPECT_TRUE(eval<bool>("Material.new(own):IsKeywordEnabled('OUTLINE')")) << "copies keep keywords";
    run("sun = SceneObject.new('Sun'):AddComponent('Light'); sun.type = LightType.Directional; sun.intensity "
        "= 2");
    // The enum value reaches the script as a plain number.
    EXPECT_EQ(eval<int>("sun.type"), 1);
    EXPECT_FLOAT_EQ(eval<float>("SceneObject.Find('Sun'):GetComponent('Light').intensity"), 2.0f);
    EXPECT_NE(errorOf("Material.new(nil)"), "");
    EXPECT_NE(errorOf("Material.Destroy(own)"), "") << "instances belong to their renderer";
}

TEST_F(RenderBindingTest, TemporariesBlitsAndQuality) {
    run(R"(
        rt = RenderTexture.GetTemporary(64, 64, 24)
        again = RenderTexture.GetTemporary(64, 64, 24)
        RenderTexture.ReleaseTemporary(rt)
        third = RenderTexture.GetTemporary(64, 64, 24)
        ok = Graphics.Blit(third, nil)
        QualitySettings.SetQualityLevel(0, true)
    )");
    // The pool hands out a texture of the same size and depth again once it is released. The
    // second request came while rt was in use, so it had to get another one.
    EXPECT_TRUE(eval<bool>("third == rt and again ~= rt"));
    EXPECT_TRUE(eval<bool>("ok"));
    EXPECT_TRUE(eval<bool>("SystemInfo.SupportsRenderTextureFormat(RenderTextureFormat.ARGBHalf)"));
    EXPECT_FALSE(eval<bool>("SystemInfo.SupportsRenderTextureFormat(RenderTextureFormat.ARGBFloat)"));
    // Lua lists start at 1, so the first name belongs to quality level 0.
    EXPECT_EQ(eval<std::string>("QualitySettings.names[1]"), "Very Low");
    EXPECT_EQ(render->quality().qualityLevel(), 0);
    // The cast is unchecked and relies on the test setup running on a NullDevice, whose records
    // show what the script's blit did.
    auto& blits = static_cast<NullDevice&>(render->device()).blits();
    ASSERT_EQ(blits.size(), 1u);
    // A nil destination means the screen, recorded as id 0.
    EXPECT_EQ(blits[0].destinationId, 0);
}

}  // namespace
}  // namespace fern::lua::test
