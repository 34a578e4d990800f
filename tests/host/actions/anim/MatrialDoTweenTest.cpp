/*
 * Checks a component that tweens shader properties on the materials of a skinned mesh. A test asks
 * for nodes with InitTween, adds start values by material index and property name, and calls
 * StartTween with a pass length and a pass count; step() then moves the engine on and dissolve()
 * reads the result back from the renderer. The end value is not passed in: it is the one the
 * material already holds. Nodes have to exist before a tween can be started, and a new InitTween
 * empties the earlier ones.
 */
#include <gtest/gtest.h>

#include <memory>

#include "AnimTestSupport.h"
#include "engine/render/Material.h"
#include "engine/render/SkinnedMeshRenderer.h"
#include "host/actions/MatrialDoTween.h"

namespace fern::host::test {
namespace {

// A soldier whose skinned mesh (on a child "Body") has two shared materials with "_Dissolve" 0.8 and a white
// "_Tint". Quarter-second frames against one-second passes give progress steps of exactly 0.25.
class MatrialDoTweenTest : public AnimTest {
protected:
    void SetUp() override {
        AnimTest::SetUp();
        // The shader default of 0.0 differs from the 0.8 set below, so a tween that ended on the
        // default instead of the material's own value would show.
        Shader* shader =
            render->shaders().add("Game/Skin", {{"_Dissolve", 0.0f}, {"_Tint", Color(1, 1, 1, 1)}});
        for (auto* m : {&skin, &armour}) {
            *m = std::make_unique<Material>(shader);
            (*m)->setFloat("_Dissolve", 0.8f);
        }
        SceneObject* soldierObject = SceneObject::create("Soldier");
        body = child("Body", soldierObject)->addComponent<SkinnedMeshRenderer>();
        body->setSharedMaterials({skin.get(), armour.get()});
        tween = soldierObject->addComponent<MatrialDoTween>();
    }
    // Reads through the renderer's materials() and not through skin or armour, because the tween
    // changes the former and must leave the shared ones at 0.8.
    float dissolve(int index = 0) {
        return body->materials()[static_cast<size_t>(index)]->getFloat("_Dissolve");
    }

    std::unique_ptr<Material> skin;
    std::unique_ptr<Material> armour;
    SkinnedMeshRenderer* body = nullptr;
    MatrialDoTween* tween = nullptr;
};

TEST_F(MatrialDoTweenTest, TwoPassesRunFromTheGivenValueToTheMaterialsOwnThenRestoreIt) {
    tween->InitTween(1);
    tween->AddFloatTween(0, "_Dissolve", 0.0f);
    tween->StartTween(1.0f, 2);
    // Each frame covers a quarter of the way from 0.0 to 0.8, so 0.2. The fourth value is 0.0
    // because the end of the first pass is already the start of the second; the ninth is a frame
    // after the tween has stopped.
    const float expected[] = {0.2f, 0.4f, 0.6f, 0.0f, 0.2f, 0.4f, 0.6f, 0.8f, 0.8f};
    for (float value : expected) {
        step();
        EXPECT_NEAR(dissolve(), value, 1e-6f) << "at " << engine->time().time();
    }
    EXPECT_FALSE(tween->m_work);
    EXPECT_EQ(tween->m_loop, 0);
    EXPECT_FLOAT_EQ(skin->getFloat("_Dissolve"), 0.8f) << "the shared material is never touched";
    EXPECT_FLOAT_EQ(dissolve(1), 0.8f) << "a material without a node keeps its value";
}

TEST_F(MatrialDoTweenTest, LoopZeroRepeatsWithoutEndAndReCoverStopsIt) {
    tween->InitTween(2);
    tween->AddFloatTween(1, "_Dissolve", 0.4f);
    tween->StartTween(1.0f, 0);
    // Five whole passes of four frames and then two frames more, which is halfway from 0.4 to 0.8
    // and so 0.6.
    step(4 * 5 + 2);
    EXPECT_TRUE(tween->m_work);
    EXPECT_NEAR(dissolve(1), 0.6f, 1e-6f);
    tween->ReCover();
    EXPECT_FALSE(tween->m_work);
    EXPECT_FLOAT_EQ(dissolve(1), 0.8f);
    step();
    EXPECT_FLOAT_EQ(dissolve(1), 0.8f);
}

TEST_F(MatrialDoTweenTest, ATweenAddedAfterSetPropertyEndsAtTheChangedValue) {
    tween->SetProperty(0, "_Dissolve", 0.5f);
    tween->InitTween(1);
    tween->AddFloatTween(0, "_Dissolve", 1.0f);
    tween->StartTween(1.0f, 1);
    step(2);
    // The end is the 0.5 from SetProperty, not the shared 0.8: halfway from 1.0 to 0.5 is 0.75.
    EXPECT_NEAR(dissolve(), 0.75f, 1e-6f);
    step(2);
    EXPECT_FLOAT_EQ(dissolve(), 0.5f);
    EXPECT_FALSE(tween->m_work);
}

TEST_F(MatrialDoTweenTest, ColoursTweenPerChannel) {
    tween->InitTween(1);
    tween->AddColorTween(0, "_Tint", Color(0, 0.5f, 1, 0));
    tween->StartTween(1.0f, 0);
    step();
    Color c = body->materials()[0]->getColor("_Tint");
    // A quarter of the way to white: green goes 0.5 + 0.25 * 0.5 = 0.625, while blue starts at its
    // end value and stays there.
    EXPECT_FLOAT_EQ(c.r, 0.25f);
    EXPECT_FLOAT_EQ(c.g, 0.625f);
    EXPECT_FLOAT_EQ(c.b, 1.0f);
    EXPECT_FLOAT_EQ(c.a, 0.25f);
}

TEST_F(MatrialDoTweenTest, OutOfRangeAndEmptyRequestsChangeNothing) {
    tween->SetProperty(2, "_Dissolve", 0.1f);
    tween->SetProperty(-1, "_Dissolve", 0.1f);
    tween->SetProperty(0, "", 0.1f);
    EXPECT_FLOAT_EQ(dissolve(0), 0.8f);
    EXPECT_FLOAT_EQ(dissolve(1), 0.8f);

    tween->StartTween(1.0f, 0);
    EXPECT_FALSE(tween->m_work) << "no nodes, no tween";
    tween->InitTween(5);
    EXPECT_EQ(tween->m_tweens.size(), 2u) << "one node per existing material";
    tween->AddFloatTween(2, "_Dissolve", 0.0f);
    tween->AddFloatTween(-1, "_Dissolve", 0.0f);
    EXPECT_TRUE(tween->m_tweens[0].m_tweens.empty());
    EXPECT_TRUE(tween->m_tweens[1].m_tweens.empty());
    tween->StartTween(0.0f, 1);
    EXPECT_FALSE(tween->m_work) << "a pass of no length does not run";
    tween->AddFloatTween(0, "_Dissolve", 0.0f);
    tween->StartTween(1.0f, 0);
    // The second InitTween has to clear both the work flag and the entry just added to node 0.
    tween->InitTween(1);
    EXPECT_FALSE(tween->m_work) << "InitTween stops";
    EXPECT_TRUE(tween->m_tweens[0].m_tweens.empty());
}

TEST_F(MatrialDoTweenTest, WithoutASkinnedMeshThereIsNothingToTween) {
    auto* lonely = SceneObject::create("Lonely")->addComponent<MatrialDoTween>();
    lonely->SetProperty(0, "_Dissolve", 0.1f);
    lonely->InitTween(3);
    EXPECT_TRUE(lonely->m_tweens.empty());
    lonely->StartTween(1.0f, 0);
    EXPECT_FALSE(lonely->m_work);
    step();
}

}  // namespace
}  // namespace fern::host::test
