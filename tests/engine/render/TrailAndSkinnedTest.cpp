#include <gtest/gtest.h>

#include "RenderTestSupport.h"
#include "engine/render/Material.h"
#include "engine/render/SkinnedMeshRenderer.h"
#include "engine/render/TrailRenderer.h"

namespace fern::test {
namespace {

class TrailRendererTest : public RenderTest {
protected:
    void SetUp() override {
        RenderTest::SetUp();
        trail = SceneObject::create("Comet")->addComponent<TrailRenderer>();
        trail->setTime(1.0f);
        trail->setMinVertexDistance(0.5f);
    }
    void moveTo(Vector3 position) {
        trail->transform()->setPosition(position);
        engine->step(0.25);
    }
    TrailRenderer* trail = nullptr;
};

TEST_F(TrailRendererTest, RecordsPointsAsItsObjectMovesAndForgetsOldOnes) {
    moveTo({0, 0, 0});
    moveTo({0.25f, 0, 0});  // closer than minVertexDistance to the last point
    moveTo({1, 0, 0});
    ASSERT_EQ(trail->positionCount(), 2);
    expectNear(trail->getPosition(0), {0, 0, 0}, "oldest first");
    expectNear(trail->getPosition(1), {1, 0, 0}, "newest last");
    expectNear(trail->getPosition(7), {0, 0, 0}, "out of range");
    // The first point was recorded at 0.25 s; at 1.5 s it is more than a second old.
    for (int i = 0; i < 3; ++i)
        moveTo({1, 0, 0});
    EXPECT_EQ(trail->positionCount(), 1);
}

TEST_F(TrailRendererTest, ClearForgetsEveryPointAndDisablingKeepsThem) {
    moveTo({0, 0, 0});
    moveTo({2, 0, 0});
    trail->setEnabled(false);
    EXPECT_EQ(trail->positionCount(), 2) << "a disabled trail keeps its points";
    trail->clear();
    EXPECT_EQ(trail->positionCount(), 0);
    trail->setEnabled(true);
    moveTo({5, 0, 0});
    ASSERT_EQ(trail->positionCount(), 1);
    expectNear(trail->getPosition(0), {5, 0, 0}, "no streak from the old place");
}

TEST_F(TrailRendererTest, NotEmittingRecordsNothing) {
    trail->setEmitting(false);
    moveTo({0, 0, 0});
    moveTo({3, 0, 0});
    EXPECT_EQ(trail->positionCount(), 0);
}

class SkinnedMeshRendererTest : public RenderTest {
protected:
    void SetUp() override {
        RenderTest::SetUp();
        Shader* skin =
            render->shaders().add("Game/Skin", {{"_Dissolve", 0.0f}, {"_Color", Color(1, 1, 1, 1)}});
        body = std::make_unique<Material>(skin, "Body");
        cloth = std::make_unique<Material>(skin, "Cloth");
    }
    SkinnedMeshRenderer* makeRenderer(const char* name) {
        auto* renderer = SceneObject::create(name)->addComponent<SkinnedMeshRenderer>();
        renderer->setSharedMaterials({body.get(), cloth.get()});
        return renderer;
    }
    std::unique_ptr<Material> body;
    std::unique_ptr<Material> cloth;
};

TEST_F(SkinnedMeshRendererTest, EachRendererTweensItsOwnMaterialInstances) {
    SkinnedMeshRenderer* a = makeRenderer("Soldier A");
    SkinnedMeshRenderer* b = makeRenderer("Soldier B");
    std::vector<Material*> own = a->materials();
    ASSERT_EQ(own.size(), 2u);
    EXPECT_NE(own[0], body.get());
    EXPECT_TRUE(a->isInstance(own[0]));
    EXPECT_EQ(own[1]->name(), "Cloth (Instance)");
    EXPECT_EQ(a->materials(), own) << "the instances are made once";
    EXPECT_EQ(a->material(), own[0]);
    own[0]->setFloat("_Dissolve", 0.75f);
    EXPECT_FLOAT_EQ(body->getFloat("_Dissolve"), 0.0f) << "the shared material is untouched";
    EXPECT_EQ(b->sharedMaterials()[0], body.get()) << "other renderers keep the shared one";
    EXPECT_FLOAT_EQ(b->materials()[0]->getFloat("_Dissolve"), 0.0f);
    EXPECT_FALSE(b->isInstance(own[0]));
}

TEST_F(SkinnedMeshRendererTest, TheRootBoneIsItsOwnTransformUntilSet) {
    SkinnedMeshRenderer* renderer = makeRenderer("Soldier");
    EXPECT_EQ(renderer->rootBone(), renderer->transform());
    SceneObject* hips = SceneObject::create("Hips");
    renderer->setRootBone(hips->transform());
    EXPECT_EQ(renderer->rootBone(), hips->transform());
    engine->world().destroyImmediate(hips);
    EXPECT_EQ(renderer->rootBone(), renderer->transform()) << "a destroyed bone reads as unset";
}

}  // namespace
}  // namespace fern::test
