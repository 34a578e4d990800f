/*
 * Runs small camera and UI components on a live engine and inspects what they leave behind: render
 * targets, global shader textures, material values and vertices. A test attaches a component,
 * gives it its inputs, then steps the engine, activates the object or asks for a rebuild to make
 * it act. Several inputs are local objects passed by pointer, so the tests that hand them to
 * longer-lived components take them back before returning.
 */
#include "engine/core/RectTransform.h"
#include "engine/ui/Image.h"
#include "host/render/CameraHelpers.h"
#include "host/render/PostProcessTestSupport.h"
#include "host/render/UiMeshEffects.h"

namespace fern::test {
namespace {

class CameraHelpersTest : public PostProcessTest {};

TEST_F(CameraHelpersTest, DepthCopyPublishesTheActiveTargetAfterTheDepthPass) {
    auto* copy = camera->sceneObject()->addComponent<host::DepthCopySetup>();
    RenderTexture target(320, 200, 24, RenderTextureFormat::Default, "target");
    camera->setTargetTexture(&target);
    engine->step(1.0 / 30.0);
    ASSERT_EQ(camera->commandBuffers(CameraEvent::AfterDepthTexture).size(), 1u);
    EXPECT_EQ(camera->commandBuffers(CameraEvent::AfterDepthTexture)[0]->name(), "depthmap Copy");
    EXPECT_EQ(Shader::getGlobalTexture("_MyDepthMap"), &target);
    // Immediate destruction lets the next line check, without another step, that the component
    // took its command buffer off the camera.
    engine->world().destroyImmediate(copy);
    EXPECT_TRUE(camera->commandBuffers(CameraEvent::AfterDepthTexture).empty());
    // The target is a local variable, so the camera must let go of it before it goes out of scope.
    camera->setTargetTexture(nullptr);
}

TEST_F(CameraHelpersTest, MirrorFollowsTheMainCameraAboutThePlayersHeight) {
    camera->transform()->setPosition({2, 10, -6});
    camera->transform()->setEulerAngles({30, 45, 0});
    SceneObject* player = SceneObject::create("Player");
    player->transform()->setPosition({0, 1, 0});
    SceneObject* object = SceneObject::create("Mirror");
    object->addComponent<Camera>();
    auto* mirror = object->addComponent<host::MirrorCamera>();
    mirror->player = player;
    engine->step(1.0 / 30.0);
    const Vector3 p = object->transform()->position();
    EXPECT_NEAR(p.x, 2, 1e-4f);
    // Reflection about the plane y = h turns y into 2h - y. With the player at 1 and the camera at
    // 10 that gives -8, while x and z stay as they are. The pitch changes sign and the yaw is
    // kept.
    EXPECT_NEAR(p.y, 2 * 1 - 10, 1e-4f);
    EXPECT_NEAR(p.z, -6, 1e-4f);
    const Vector3 e = object->transform()->eulerAngles();
    EXPECT_NEAR(e.x, 330, 1e-2f);  // -30
    EXPECT_NEAR(e.y, 45, 1e-2f);
    ASSERT_NE(mirror->mirrorTex.get(), nullptr);
    EXPECT_EQ(mirror->mirrorTex->width(), 512);
    EXPECT_EQ(mirror->mirrorTex->depth(), 16);
    EXPECT_TRUE(mirror->GetMirror());
    EXPECT_EQ(Shader::getGlobalTexture("_MirrorTex"), mirror->mirrorTex.get());
    // A point under the mirror plane is clipped by the oblique near plane; one above it is not.
    Camera* mirrorCam = mirror->mirrorCam.get();
    // Gives the depth of a world point after projection and division by w. The near plane lies at
    // -1, so a smaller value means that the point is clipped.
    auto clipZ = [&](Vector3 world) {
        const Vector4 c = mirrorCam->projectionMatrix() * (mirrorCam->worldToCameraMatrix() * Vector4(world, 1));
        return c.z / c.w;
    };
    // Going 20 units along the view direction puts both probes in front of the mirror camera. They
    // then differ only in height, 0.5 and 1.5, on either side of the plane at the player's height
    // of 1.
    const Vector3 ahead = p + object->transform()->forward() * 20.0f;
    EXPECT_LT(clipZ({ahead.x, 0.5f, ahead.z}), -1.0f);
    EXPECT_GT(clipZ({ahead.x, 1.5f, ahead.z}), -1.0f);
    mirror->mirrorSwitch();
    engine->step(1.0 / 30.0);
    EXPECT_FALSE(mirror->GetMirror());
    EXPECT_NE(Shader::getGlobalTexture("_MirrorTex"), mirror->mirrorTex.get());
}

TEST_F(CameraHelpersTest, ModelRenderTextureShowsTheModelCameraInTheRawImage) {
    SceneObject* modelCam = SceneObject::create("ModelCamera");
    Camera* cam = modelCam->addComponent<Camera>();
    SceneObject* ui = SceneObject::create("Portrait", true);
    auto* image = ui->addComponent<RawImage>();
    auto* model = ui->addComponent<host::ModelRenderTexture>();
    model->m_Camera = cam;
    engine->step(1.0 / 30.0);
    ASSERT_NE(cam->targetTexture(), nullptr);
    EXPECT_EQ(cam->targetTexture()->width(), 1024);
    EXPECT_EQ(cam->targetTexture()->depth(), 0);
    // The image must hold the very texture the camera draws into, so the model appears in the UI
    // without a copy.
    EXPECT_EQ(image->texture(), cam->targetTexture());
}

TEST_F(CameraHelpersTest, FuzzyImageDrivesItsOwnMaterial) {
    SceneObject* ui = SceneObject::create("Blurred", true);
    // The object stays inactive until the sprite, the source material and the pixel count are set,
    // because activating it makes the component read them and create its own material, with no
    // engine step.
    ui->setActive(false);
    auto* image = ui->addComponent<Image>();
    Texture2D texture(256, 128, TextureFormat::RGBA32, "atlas");
    Sprite sprite(&texture, Rect(0, 0, 200, 50));
    image->setSprite(&sprite);
    Material blur(render->shaders().get("UI/UIImageFuzzy"), "blur");
    auto* fuzzy = ui->addComponent<host::UIImageFuzzy>();
    fuzzy->FuzzyMaterial = &blur;
    fuzzy->FuzzyPixels = 5;
    ui->setActive(true);
    ASSERT_NE(fuzzy->m_material.get(), nullptr);
    EXPECT_NE(fuzzy->m_material.get(), &blur);
    EXPECT_EQ(image->material(), fuzzy->m_material.get());
    // The divisor matches the sprite's height of 50, not its width of 200 or the texture's 128, so
    // 5 pixels become 0.1.
    EXPECT_FLOAT_EQ(fuzzy->m_material->getFloat("_Distance"), 5.0f / 50.0f);
    // SetFuzzyValue limits its input to 0..1: 2 is stored as 1 and -1 as 0. The m_z field further
    // down takes effect only when a frame runs.
    fuzzy->SetFuzzyValue(2);
    EXPECT_FLOAT_EQ(fuzzy->m_material->getFloat("_Fuzzy"), 1.0f);
    fuzzy->SetFuzzyValue(-1);
    EXPECT_FLOAT_EQ(fuzzy->m_material->getFloat("_Fuzzy"), 0.0f);
    fuzzy->m_z = 0.4f;
    engine->step(1.0 / 30.0);
    EXPECT_FLOAT_EQ(fuzzy->m_material->getFloat("_Fuzzy"), 0.4f);
    image->setSprite(nullptr);
}

TEST_F(CameraHelpersTest, AGraphicsRebuildRunsItsMeshModifiers) {
    SceneObject* ui = SceneObject::create("Label", true);
    ui->addComponent<RectTransform>();
    auto* rt = ui->getComponent<RectTransform>();
    rt->setSizeDelta({10, 20});
    auto* image = ui->addComponent<Image>();
    auto* outline = ui->addComponent<host::CxOutline>();
    outline->OutlineWidth = 1;
    std::vector<UIVertex> mesh;
    image->rebuildVertices(mesh);
    ASSERT_EQ(mesh.size(), 6u);
    EXPECT_FLOAT_EQ(mesh[0].position.x, -6.0f);  // rect -5..5 grown by 1
    // The rectangle is 20 high about its centre, so its top edge at 10 moves to 11 with an outline
    // width of 1.
    EXPECT_FLOAT_EQ(mesh[2].position.y, 11.0f);
    outline->setEnabled(false);
    image->rebuildVertices(mesh);
    EXPECT_FLOAT_EQ(mesh[0].position.x, -5.0f);
}

}  // namespace
}  // namespace fern::test
