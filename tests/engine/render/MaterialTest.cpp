/*
 * Checks where a material's values come from and who owns each material. A read looks at the
 * material first, then at the global shader values, and gives zero when neither has the name.
 * Renderers point at a shared material until material() is called, which puts a private copy into
 * the slot. Each test starts from one shader with a colour, a number and an empty texture slot.
 */
#include <gtest/gtest.h>

#include "RenderTestSupport.h"
#include "engine/render/Material.h"
#include "engine/render/Renderer.h"
#include "engine/render/Shader.h"

namespace fern::test {
namespace {

class MaterialTest : public RenderTest {
protected:
    void SetUp() override {
        RenderTest::SetUp();
        shader = render->shaders().add(
            "Game/Unit", {{"_Color", Color(1, 0, 0, 1)}, {"_Cutoff", 0.5f}, {"_MainTex", Ref<Texture>()}},
            3000);
    }
    Shader* shader = nullptr;
};

TEST_F(MaterialTest, ShadersAreFoundByNameAndUnknownNamesLogNotFound) {
    EXPECT_EQ(Shader::find("Game/Unit"), shader);
    EXPECT_EQ(Shader::find("Game/Missing"), nullptr);
    EXPECT_TRUE(log.contains(LogLevel::Error, "Shader 'Game/Missing' not found"));
    // Declaring a name again keeps the shader object that materials point at.
    Material m(shader);
    // The second declaration returns the same object with a new queue, and the material follows it
    // because it has set no queue of its own.
    EXPECT_EQ(render->shaders().add("Game/Unit", {}, 2500), shader);
    EXPECT_EQ(m.renderQueue(), 2500);
}

TEST_F(MaterialTest, PropertiesStartFromTheShaderAndReadAcrossKinds) {
    Material m(shader);
    EXPECT_EQ(m.name(), "Game/Unit");
    EXPECT_EQ(m.color(), Color(1, 0, 0, 1));
    EXPECT_FLOAT_EQ(m.getFloat("_Cutoff"), 0.5f);
    EXPECT_TRUE(m.hasProperty("_MainTex"));
    // A name counts as held once the shader declares it or the material sets it, as "_Stencil"
    // below shows.
    EXPECT_FALSE(m.hasProperty("_Glow"));

    Texture2D tex(4, 4);
    Matrix4x4 mat = Matrix4x4::translate({1, 2, 3});
    m.setInt("_Stencil", 3);
    m.setVector("_Offset", {1, 2, 3, 4});
    m.setTexture("_MainTex", &tex);
    m.setMatrix("_Bones", mat);
    EXPECT_TRUE(m.hasProperty("_Stencil"));
    EXPECT_EQ(m.getInt("_Stencil"), 3);
    // Values convert between kinds on reading: the whole number 3 reads as 3.0, and a vector reads
    // as a colour with x, y, z, w as r, g, b, a.
    EXPECT_FLOAT_EQ(m.getFloat("_Stencil"), 3.0f);
    EXPECT_EQ(m.getColor("_Offset"), Color(1, 2, 3, 4));
    EXPECT_EQ(m.mainTexture(), &tex);
    EXPECT_EQ(m.getMatrix("_Bones"), mat);
    EXPECT_EQ(m.getFloat("_Nothing"), 0.0f);

    // Names a material does not hold read the global value.
    Shader::setGlobalFloat("_WindStrength", 2.5f);
    Shader::setGlobalColor("_Color", Color(0, 0, 1, 1));
    EXPECT_FLOAT_EQ(m.getFloat("_WindStrength"), 2.5f);
    EXPECT_EQ(m.color(), Color(1, 0, 0, 1)) << "the material's own value wins";
    EXPECT_FLOAT_EQ(Shader::getGlobalFloat("_WindStrength"), 2.5f);

    EXPECT_EQ(m.renderQueue(), 3000);
    m.setRenderQueue(2450);
    EXPECT_EQ(m.renderQueue(), 2450);
    // This special value removes the material's own queue, so the 3000 of the shader shows through
    // again.
    m.setRenderQueue(Material::kQueueFromShader);
    EXPECT_EQ(m.renderQueue(), 3000);
}

TEST_F(MaterialTest, KeywordsOnMaterialsAndGlobally) {
    Material m(shader);
    m.enableKeyword("FOG_ON");
    m.enableKeyword("OUTLINE");
    // Enabling a keyword twice must list it once, and disabling one that was not set must do no
    // harm.
    m.enableKeyword("FOG_ON");
    EXPECT_TRUE(m.isKeywordEnabled("FOG_ON"));
    EXPECT_EQ(m.shaderKeywords(), (std::vector<std::string>{"FOG_ON", "OUTLINE"}));
    m.disableKeyword("FOG_ON");
    m.disableKeyword("NEVER_SET");
    EXPECT_FALSE(m.isKeywordEnabled("FOG_ON"));
    auto copy = Material::copyOf(m, "Copy");
    EXPECT_TRUE(copy->isKeywordEnabled("OUTLINE"));

    Shader::enableKeyword("_SHADOWS");
    EXPECT_TRUE(Shader::isKeywordEnabled("_SHADOWS"));
    EXPECT_FALSE(m.isKeywordEnabled("_SHADOWS")) << "global keywords are not the material's";
    Shader::disableKeyword("_SHADOWS");
    EXPECT_FALSE(Shader::isKeywordEnabled("_SHADOWS"));
}

TEST_F(MaterialTest, MaterialGivesEachRendererItsOwnCopyOnce) {
    Material shared(shader);
    auto* a = SceneObject::create("A")->addComponent<MeshRenderer>();
    auto* b = SceneObject::create("B")->addComponent<SpriteRenderer>();
    a->setSharedMaterial(&shared);
    b->setSharedMaterial(&shared);

    Material* own = a->material();
    ASSERT_NE(own, nullptr);
    EXPECT_NE(own, &shared);
    EXPECT_EQ(own->name(), "Game/Unit (Instance)");
    EXPECT_EQ(a->material(), own) << "the copy is made once";
    EXPECT_EQ(a->sharedMaterial(), own) << "the copy takes the slot";
    own->setColor(Color(0, 1, 0, 1));
    EXPECT_EQ(shared.color(), Color(1, 0, 0, 1));
    EXPECT_EQ(b->sharedMaterial(), &shared);

    // The copy was taken before this change, so it keeps 0.5 while the renderer that still shares
    // the material sees 0.9.
    shared.setFloat("_Cutoff", 0.9f);
    EXPECT_FLOAT_EQ(b->sharedMaterial()->getFloat("_Cutoff"), 0.9f) << "shared changes reach every user";
    EXPECT_FLOAT_EQ(own->getFloat("_Cutoff"), 0.5f);

    // The reference does not keep its target alive. It turns false when the material dies, which
    // lets the test see the copy go without touching the dead pointer.
    Ref<Material> ownRef(own);
    SceneObject::create("Empty")->addComponent<MeshRenderer>();
    engine->world().destroyImmediate(a->sceneObject());
    EXPECT_FALSE(ownRef) << "instances go with their renderer";

    MeshRenderer* empty = SceneObject::find("Empty")->getComponent<MeshRenderer>();
    EXPECT_EQ(empty->material(), nullptr);
    // The same material in two slots yields two separate copies, and an empty slot stays null, so
    // indices still match the slots.
    empty->setSharedMaterials({&shared, nullptr, &shared});
    std::vector<Material*> all = empty->materials();
    ASSERT_EQ(all.size(), 3u);
    EXPECT_NE(all[0], &shared);
    EXPECT_EQ(all[1], nullptr);
    EXPECT_NE(all[2], all[0]);
}

}  // namespace
}  // namespace fern::test
