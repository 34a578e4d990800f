#include <algorithm>
#include <memory>
#include <string>

#include "engine/render/Camera.h"
#include "engine/render/Mesh.h"
#include "engine/render/SkeletonAnimation.h"
#include "engine/render/SkeletonBones.h"
#include "engine/render/SkeletonData.h"
#include "engine/render/SkinnedMeshRenderer.h"
#include "engine/ui/SkeletonGraphic.h"
#include "engine/render/gl/GlTestSupport.h"

namespace fern::test {
namespace {

// A bar of `rows` + 1 vertex pairs from y = 0 to `length`, `width` wide, bent at half its length: bone 0 holds
// the lower half, bone 1 (its joint at length / 2) the upper half, and the vertices near the joint blend the
// two so the bend is smooth. Colours run from orange at the foot to blue at the tip.
void makeBentBar(Mesh& mesh, float length, float width, int rows) {
    mesh.topology = Mesh::Topology::TriangleStrip;
    for (int i = 0; i <= rows; ++i) {
        const float t = float(i) / float(rows);
        const float upper = std::clamp((t - 0.35f) / 0.3f, 0.0f, 1.0f);
        for (float side : {-0.5f, 0.5f}) {
            mesh.vertices.push_back({side * width, t * length, 0});
            mesh.colors.push_back(lerp(Color{1, 0.55f, 0.15f, 1}, Color{0.25f, 0.6f, 1, 1}, t));
            mesh.uv.push_back({side + 0.5f, t});
            mesh.boneWeights.push_back({{0, 1, 0, 0}, {1 - upper, upper, 0, 0}});
        }
    }
    mesh.bindposes = {Matrix4x4::identity(), Matrix4x4::translate({0, -length / 2, 0})};
}

constexpr const char* kArmSkeleton = R"({"format": 1,
    "bones": [{"name": "root"}, {"name": "arm", "parent": "root", "y": %LENGTH%}],
    "animations": [{"name": "bend", "tracks": [
        {"bone": "arm", "property": "rotation", "keys": [[0, 0], [0.25, %ANGLE%]]},
        {"bone": "root", "property": "rotation", "keys": [[0, 0], [0.25, %ROOT%]]}]}]})";

std::unique_ptr<SkeletonData> armSkeleton(float jointHeight, float angle, float rootAngle) {
    std::string json = kArmSkeleton;
    auto put = [&](const std::string& key, float value) { json.replace(json.find(key), key.size(), std::to_string(value)); };
    put("%LENGTH%", jointHeight);
    put("%ANGLE%", angle);
    put("%ROOT%", rootAngle);
    std::string error;
    std::unique_ptr<SkeletonData> data = SkeletonData::parse(json, "arm", error);
    EXPECT_TRUE(data) << error;
    return data;
}

// Three bent bars, each skinned on the CPU: one by bone transforms, one by a world skeleton animation, one by
// a skeleton graphic on an overlay canvas. The animations hold their last key, so the pose is exact.
TEST_F(GlRenderTest, SkinnedMeshesAndSkeletonsBendWithTheirBones) {
    SceneObject* cameraObject = SceneObject::create("Camera");
    cameraObject->transform()->setPosition({0, 0, -10});
    Camera* camera = cameraObject->addComponent<Camera>();
    camera->setOrthographic(true);
    camera->setOrthographicSize(1.0f);
    camera->setClearFlags(CameraClearFlags::SolidColor);
    camera->setBackgroundColor({0.08f, 0.1f, 0.12f, 1});

    Mesh bar("bar");
    makeBentBar(bar, 1.4f, 0.22f, 12);
    SceneObject* lower = SceneObject::create("Lower");
    lower->transform()->setPosition({-0.9f, -0.75f, 0});
    SceneObject* upper = SceneObject::create("Upper");
    upper->transform()->setParent(lower->transform(), false);
    upper->transform()->setLocalPosition({0, 0.7f, 0});
    upper->transform()->setLocalRotation(Quaternion::euler(0, 0, -50));
    auto* byBones = SceneObject::create("ByBones")->addComponent<SkinnedMeshRenderer>();
    byBones->setSharedMesh(&bar);
    byBones->bones = {Ref<Transform>(lower->transform()), Ref<Transform>(upper->transform())};

    std::unique_ptr<SkeletonData> worldArm = armSkeleton(0.7f, 70, -20);
    Mesh worldBar("worldBar");
    makeBentBar(worldBar, 1.4f, 0.22f, 12);
    worldBar.bindposes = skeletonBindposes(*worldArm);
    SceneObject* skeletonObject = SceneObject::create("BySkeleton");
    skeletonObject->transform()->setPosition({0.1f, -0.75f, 0});
    auto* skeleton = skeletonObject->addComponent<SkeletonAnimation>();
    skeleton->setSkeletonData(worldArm.get());
    skeleton->animationState()->setAnimation(0, "bend", false);
    skeletonObject->addComponent<SkinnedMeshRenderer>()->setSharedMesh(&worldBar);

    SceneObject* root = uiObject("Canvas", nullptr, {160, 120});
    root->addComponent<Canvas>();
    std::unique_ptr<SkeletonData> uiArm = armSkeleton(24, -80, 10);
    Mesh uiBar("uiBar");
    makeBentBar(uiBar, 48, 8, 12);
    uiBar.bindposes = skeletonBindposes(*uiArm);
    auto* graphic = uiObject("Arm", root, {10, 10}, {58, -48})->addComponent<SkeletonGraphic>();
    graphic->setSkeletonData(uiArm.get());
    graphic->animationState()->setAnimation(0, "bend", false);
    graphic->setMesh(&uiBar);

    for (int i = 0; i < 20; ++i)
        engine->step(1.0 / 60.0);  // past the last key
    expectMatchesGolden(frame(), glGoldens(), "skinned_meshes");
    releaseObject(*worldArm);
    releaseObject(*uiArm);
}

}  // namespace
}  // namespace fern::test
