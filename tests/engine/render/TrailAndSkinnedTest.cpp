/*
 * Checks the points a trail records and the world-space vertices a skinned mesh computes, reading
 * both straight from the components instead of from drawn pixels. The trail tests advance the
 * engine in quarter-second steps, so a point's age and its distance from the one before follow
 * from the list of moves. The skinning tests pose a four-vertex bar on two bones, first with
 * transforms and then with a skeleton animation, and compare the result with positions worked out
 * by hand.
 */
#include <gtest/gtest.h>

#include "RenderTestSupport.h"
#include "engine/render/Material.h"
#include "engine/render/Mesh.h"
#include "engine/render/MeshSkinning.h"
#include "engine/render/SkeletonAnimation.h"
#include "engine/render/SkeletonBones.h"
#include "engine/render/SkinnedMeshRenderer.h"
#include "engine/render/TrailRenderer.h"

namespace fern::test {
namespace {

class TrailRendererTest : public RenderTest {
protected:
    void SetUp() override {
        RenderTest::SetUp();
        trail = SceneObject::create("Comet")->addComponent<TrailRenderer>();
        // One second of life is four moveTo steps, and the half-unit spacing lets a test choose by
        // distance whether a move is recorded.
        trail->setTime(1.0f);
        trail->setMinVertexDistance(0.5f);
    }
    // The position is set before the step, so the trail sees the new place within that same step.
    // Quarter seconds are exact in binary, so the summed clock does not drift.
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
    // The two points date from 0.25 s and 0.75 s; the move at 0.5 s covered only 0.25 of the
    // required 0.5.
    ASSERT_EQ(trail->positionCount(), 2);
    expectNear(trail->getPosition(0), {0, 0, 0}, "oldest first");
    expectNear(trail->getPosition(1), {1, 0, 0}, "newest last");
    expectNear(trail->getPosition(7), {0, 0, 0}, "out of range");
    // The first point was recorded at 0.25 s; at 1.5 s it is more than a second old.
    for (int i = 0; i < 3; ++i)
        moveTo({1, 0, 0});
    // Standing still adds no points. The first point is now 1.25 s old and gone, while the one
    // from 0.75 s is 0.75 s old and stays.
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
    // A second point here would make the strip run from x = 2 to x = 5, across the time the trail
    // was disabled.
    ASSERT_EQ(trail->positionCount(), 1);
    expectNear(trail->getPosition(0), {5, 0, 0}, "no streak from the old place");
}

TEST_F(TrailRendererTest, TheStripReachesTheObjectBetweenRecords) {
    moveTo({0, 0, 0});
    moveTo({1, 0, 0});
    moveTo({1.3f, 0, 0});  // too close to record, yet the trail reaches it
    ASSERT_EQ(trail->positionCount(), 2);
    Mesh strip("strip");
    ASSERT_TRUE(trail->worldGeometry({0, 0, -10}, strip));
    ASSERT_EQ(strip.vertices.size(), 6u) << "two recorded points and the head";
    // Each point gives a pair of vertices, one on either side of the path, so the mean of a pair
    // lies on the centre line whatever the width. Vertices 4 and 5 are the pair at the head.
    expectNear((strip.vertices[4] + strip.vertices[5]) * 0.5f, {1.3f, 0, 0}, "the head is the object");
    trail->setEmitting(false);
    Mesh stopped("stopped");
    ASSERT_TRUE(trail->worldGeometry({0, 0, -10}, stopped));
    EXPECT_EQ(stopped.vertices.size(), 4u) << "a trail that stopped emitting ends at its last record";
}

TEST_F(TrailRendererTest, NotEmittingRecordsNothing) {
    // Switched off before the first step, so not even the starting place is recorded.
    trail->setEmitting(false);
    moveTo({0, 0, 0});
    moveTo({3, 0, 0});
    EXPECT_EQ(trail->positionCount(), 0);
}

class SkinnedMeshRendererTest : public RenderTest {
protected:
    void SetUp() override {
        RenderTest::SetUp();
        // Materials made from this shader start with its defaults, so _Dissolve reads 0 until a
        // test sets it on an instance.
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
    // The first call makes this renderer's copies; later calls return the same pointers, so a
    // caller can hold on to one while changing it over several frames.
    std::vector<Material*> own = a->materials();
    ASSERT_EQ(own.size(), 2u);
    EXPECT_NE(own[0], body.get());
    EXPECT_TRUE(a->isInstance(own[0]));
    EXPECT_EQ(own[1]->name(), "Cloth (Instance)");
    EXPECT_EQ(a->materials(), own) << "the instances are made once";
    EXPECT_EQ(a->material(), own[0]);
    own[0]->setFloat("_Dissolve", 0.75f);
    EXPECT_FLOAT_EQ(body->getFloat("_Dissolve"), 0.0f) << "the shared material is untouched";
    // Asked before b->materials() below, because that call gives b its own instances.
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


// A bar along y from 0 to 2: vertex 0 on the lower bone, 1 shared half and half, 2 on the upper bone (whose
// joint is at y = 1), 3 on no bone at all.
void makeTwoBoneBar(Mesh& mesh) {
    mesh.vertices = {{0, 0, 0}, {0, 1, 0}, {0, 2, 0}, {5, 5, 0}};
    // Vertex 3 gets no entry below, which is what leaves it without a bone.
    mesh.boneWeights.resize(4);
    mesh.boneWeights[0].weight[0] = 1;
    mesh.boneWeights[1] = {{0, 1, 0, 0}, {0.5f, 0.5f, 0, 0}};
    mesh.boneWeights[2] = {{1, 0, 0, 0}, {2, 0, 0, 0}};  // weights are normalised
    // A bind pose takes a mesh point into its bone's space: the tip (0, 2, 0) becomes (0, 1, 0) on
    // the upper bone.
    mesh.bindposes = {Matrix4x4::identity(), Matrix4x4::translate({0, -1, 0})};
}

TEST_F(SkinnedMeshRendererTest, BonesMoveTheirWeightedVerticesOnTheCpu) {
    SkinnedMeshRenderer* renderer = makeRenderer("Arm");
    renderer->transform()->setPosition({10, 0, 0});
    Mesh bar("bar");
    makeTwoBoneBar(bar);
    renderer->setSharedMesh(&bar);
    SceneObject* lower = SceneObject::create("Lower");
    lower->transform()->setPosition({10, 0, 0});
    SceneObject* upper = SceneObject::create("Upper");
    upper->transform()->setParent(lower->transform(), false);
    upper->transform()->setLocalPosition({0, 1, 0});
    upper->transform()->setLocalRotation(Quaternion::euler(0, 0, 90));  // the upper bone turns to -x
    renderer->bones = {Ref<Transform>(lower->transform()), Ref<Transform>(upper->transform())};

    Mesh out;
    ASSERT_TRUE(renderer->worldGeometry({}, out));
    ASSERT_EQ(out.vertices.size(), 4u);
    expectNear(out.vertices[0], {10, 0, 0}, "on the lower bone");
    // The lower bone gives (0, 1, 0) + (10, 0, 0). The upper one sees this vertex at its own
    // origin, so its turn has no effect and the half-and-half blend stays on the joint.
    expectNear(out.vertices[1], {10, 1, 0}, "at the joint both bones agree");
    // In the upper bone's space the tip is (0, 1, 0); turned by 90 degrees it is (-1, 0, 0), and
    // the joint at (10, 1, 0) brings it to (9, 1, 0).
    expectNear(out.vertices[2], {9, 1, 0}, "on the turned upper bone");
    expectNear(out.vertices[3], {15, 5, 0}, "no weight: placed by the root bone");

    // The entry stays in the bones list but no longer resolves. Its vertices then take the
    // renderer's own transform with no bind pose: (0, 2, 0) + (10, 0, 0).
    engine->world().destroyImmediate(upper);
    ASSERT_TRUE(renderer->worldGeometry({}, out));
    expectNear(out.vertices[2], {10, 2, 0}, "a destroyed bone leaves its vertices as modelled at the root");
    renderer->bones.clear();
    ASSERT_TRUE(renderer->worldGeometry({}, out));
    expectNear(out.vertices[2], {10, 2, 0}, "without bones the mesh draws as modelled at the root");

    // Two bind poses allow the indices 0 and 1. Index 2 fails the whole call, which also empties
    // the mesh that still held the previous result.
    bar.boneWeights[2].boneIndex[0] = 2;  // a bone without a bind pose
    EXPECT_FALSE(renderer->worldGeometry({}, out));
    EXPECT_TRUE(out.vertices.empty());
}

TEST_F(SkinnedMeshRendererTest, ASkeletonAnimationOnTheObjectPosesTheMesh) {
    std::string error;
    std::unique_ptr<SkeletonData> data = SkeletonData::parse(R"({"format": 1,
        "bones": [{"name": "root"}, {"name": "arm", "parent": "root", "y": 1, "scaleY": 2}],
        "animations": [{"name": "raise", "tracks": [
            {"bone": "arm", "property": "rotation", "keys": [[0, 0], [1, 90]]},
            {"bone": "root", "property": "x", "keys": [[0, 0], [1, 4]]}]}]})",
                                                             "arm", error);
    ASSERT_TRUE(data) << error;
    const std::vector<Matrix4x4> setup = skeletonBoneMatrices(*data, data->setupPose());
    ASSERT_EQ(setup.size(), 2u);
    // The arm doubles y to 2, then its offset of 1 in the root's space gives 3.
    expectNear(setup[1].multiplyPoint3x4({0, 1, 0}), {0, 3, 0}, "a child bone scales in its parent's space");

    SkinnedMeshRenderer* renderer = makeRenderer("Skeleton");
    // The renderer's bones list stays empty in this test: the pose comes from the animation
    // component on the same object.
    auto* skeleton = renderer->sceneObject()->addComponent<SkeletonAnimation>();
    skeleton->setSkeletonData(data.get());
    skeleton->animationState()->setAnimation(0, "raise", false);
    Mesh bar("bar");
    makeTwoBoneBar(bar);
    // The bar's own bind poses assume an unscaled arm. These undo the setup pose with its scale,
    // so the tip at (0, 3, 0) becomes (0, 1, 0) in the arm's space.
    bar.bindposes = skeletonBindposes(*data);
    bar.vertices[2] = {0, 3, 0};  // the tip of the arm as modelled on the setup pose
    renderer->setSharedMesh(&bar);
    for (int i = 0; i < 4; ++i)
        engine->step(0.25);  // one second: the arm turned by 90 degrees and the root moved to x = 4
    Mesh out;
    ASSERT_TRUE(renderer->worldGeometry({}, out));
    expectNear(out.vertices[0], {4, 0, 0}, "on the root");
    // The scale makes the tip (0, 2, 0), the turn makes it (-2, 0, 0), and the arm's joint, now at
    // (4, 1, 0), brings it to (2, 1, 0).
    expectNear(out.vertices[2], {2, 1, 0}, "the arm's tip turned to -x");
    releaseObject(*data);
}

}  // namespace
}  // namespace fern::test
