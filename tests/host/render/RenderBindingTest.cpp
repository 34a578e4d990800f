/*
 * Drives a UI component from a script and reads the outcome back on the native side: the fixture
 * adds the host bindings and the post-process shaders to the rendered Lua set-up, the script
 * writes two fuzzy values, and the test compares the component with its material.
 */
#include <gtest/gtest.h>

#include "engine/core/Engine.h"
#include "engine/core/SceneObject.h"
#include "engine/render/Material.h"
#include "engine/ui/Image.h"
#include "host/HostBindings.h"
#include "host/render/PostProcessShaders.h"
#include "host/render/UiMeshEffects.h"
#include "support/RenderedLua.h"

namespace fern::host::test {
namespace {

class RenderBindingTest : public lua::test::RenderedLuaTest {
protected:
    void SetUp() override {
        RenderedLuaTest::SetUp();
        registerHostBindings(L);
        declarePostProcessShaders(render->shaders());
    }
};

TEST_F(RenderBindingTest, ScriptsDriveTheFuzzyImage) {
    SceneObject* object = SceneObject::create("Blurred", true);
    object->addComponent<Image>();
    Material blur(render->shaders().get("UI/UIImageFuzzy"), "blur");
    object->setActive(false);
    // Added while the object is inactive, so FuzzyMaterial is in place before the component first
    // becomes active.
    auto* fuzzy = object->addComponent<UIImageFuzzy>();
    fuzzy->FuzzyMaterial = &blur;
    object->setActive(true);
    run(R"(
        local fuzzy = SceneObject.Find("Blurred"):GetComponent("UIImageFuzzy")
        fuzzy:SetFuzzyValue(0.25)
        fuzzy.m_z = 0.75
        remat = fuzzy.ReMaterial
    )");
    EXPECT_FLOAT_EQ(fuzzy->m_material->getFloat("_Fuzzy"), 0.25f);
    EXPECT_FLOAT_EQ(fuzzy->m_z, 0.75f);
    EXPECT_FALSE(eval<bool>("remat"));
    // A write to m_z reaches the material only with a frame; until then _Fuzzy keeps the 0.25 from
    // SetFuzzyValue.
    engine->step(1.0 / 30.0);
    EXPECT_FLOAT_EQ(fuzzy->m_material->getFloat("_Fuzzy"), 0.75f);
}

}  // namespace
}  // namespace fern::host::test
