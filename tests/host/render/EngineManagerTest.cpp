/*
 * Checks what a quality level decides: the size of the scene render texture, shader keywords and
 * globals, shadows and filtering, and the sizes at which the post-processing chain then works. A
 * manager reaches high quality in its first engine step, so makeManager includes that step and
 * tests switch levels from there. Shader state is global and carries over from one level to the
 * next, which one test relies on. The parameterised suite at the end runs the bloom chain once for
 * each level.
 */
#include "engine/render/Shader.h"
#include "host/render/AirDistortion.h"
#include "host/render/EngineManager.h"
#include "host/render/PostProcessTestSupport.h"

namespace fern::test {
namespace {

using host::EngineManager;
using host::QualityLevel;

class EngineManagerTest : public PostProcessTest {
protected:
    EngineManager* makeManager() {
        SceneObject* object = SceneObject::create("EngineManager");
        auto* manager = object->addComponent<EngineManager>();
        engine->step(1.0 / 30.0);  // start: HighQuality
        return manager;
    }
};

TEST_F(EngineManagerTest, HighQualityOnAWideScreen) {
    start({}, 2400, 1080);
    EngineManager* m = makeManager();
    EXPECT_EQ(m->GetQualityLevel(), QualityLevel::HighQuality);
    ASSERT_NE(m->getSceneRenderTexture(), nullptr);
    EXPECT_EQ(m->getSceneRenderTexture()->width(), 1344);
    // The level fixes the width and the height follows the screen's shape: 1344 * 1080 / 2400 is
    // 604.8, cut down to 604.
    EXPECT_EQ(m->getSceneRenderTexture()->height(), 604);
    EXPECT_EQ(m->getSceneRenderTexture()->format(), RenderTextureFormat::ARGBHalf);
    EXPECT_EQ(m->getSceneRenderTexture()->depth(), 24);
    EXPECT_TRUE(m->getAdditionalCamEnable());
    EXPECT_FLOAT_EQ(Shader::getGlobalFloat("_MipmapBias"), -0.65f);
    EXPECT_TRUE(Shader::isKeywordEnabled("NORMALMAP_ON"));
    EXPECT_FALSE(Shader::isKeywordEnabled("NORMALMAP_OFF"));
    // The distortion texture is a quarter of the screen in each direction, 2400 / 4 by 1080 / 4,
    // and does not depend on the smaller scene texture.
    EXPECT_EQ(m->airDistortionTexWidth, 600);
    EXPECT_EQ(m->airDistortionTexHeight, 270);
    EXPECT_NEAR(m->airDistortionParamter.x, 8.61f / 600, 1e-6f);
}

TEST_F(EngineManagerTest, PerfectAfterLowKeepsTheLowSwitches) {
    EngineManager* m = makeManager();
    m->SetQualityLevel(QualityLevel::LowQuality);
    EXPECT_FALSE(m->globalShadowEnable);
    EXPECT_EQ(render->quality().anisotropicFiltering(), QualitySettings::AnisotropicFiltering::Disable);
    // Perfect quality raises the resolution but does not switch normal maps, soft blending or
    // shadows back on, so what the low level turned off stays off.
    m->SetQualityLevel(QualityLevel::PerfectQuality);
    EXPECT_TRUE(Shader::isKeywordEnabled("NORMALMAP_OFF"));
    EXPECT_TRUE(Shader::isKeywordEnabled("SOFTBLEND_OFF"));
    EXPECT_FALSE(Shader::isKeywordEnabled("SOFTBLEND_ON"));
    EXPECT_FALSE(m->globalShadowEnable);
    EXPECT_EQ(m->getSceneRenderTexture()->width(), 1600);
    // These statics follow the scene texture, not the size of the device's screen.
    EXPECT_EQ(EngineManager::screenWidth, 1600);
    EXPECT_EQ(EngineManager::screenHeight, 900);
}

TEST_F(EngineManagerTest, TheCurrentLevelAgainDoesNothing) {
    EngineManager* m = makeManager();
    RenderTexture* before = m->getSceneRenderTexture();
    // The flag is cleared by hand, so that finding it still false proves the repeated call
    // returned early. The unchanged pointer shows that the texture was not made again either.
    m->mChanged = false;
    m->SetQualityLevel(QualityLevel::HighQuality);
    EXPECT_EQ(m->getSceneRenderTexture(), before);
    EXPECT_FALSE(m->mChanged);
    m->SetQualityLevel(QualityLevel::MediumQuality);
    EXPECT_NE(m->getSceneRenderTexture(), nullptr);
    EXPECT_EQ(m->getSceneRenderTexture()->width(), 1280);
    EXPECT_FLOAT_EQ(Shader::getGlobalFloat("_MipmapBias"), 0.0f);
    EXPECT_TRUE(m->mChanged);
}

TEST_F(EngineManagerTest, FixScreenPosMapsTheCentreToTheCentre) {
    makeManager();
    // The point is scaled from the screen to the scene texture: 960 * 1344 / 1920 = 672 and 540 *
    // 756 / 1080 = 378. The depth of 7 is dropped.
    const Vector3 p = EngineManager::FixScreenPos({960, 540, 7});
    EXPECT_FLOAT_EQ(p.x, 1344 / 2.0f);
    EXPECT_FLOAT_EQ(p.y, 756 / 2.0f);
    EXPECT_EQ(p.z, 0.0f);
}

TEST_F(EngineManagerTest, DistortionIsDrawnOnlyInFramesWithAnEmitter) {
    EngineManager* m = makeManager();
    SceneObject* camObject = SceneObject::create("DistortionCamera");
    // The camera goes under the manager before the post-process component is added, and the
    // component is then expected to hold that manager and a material without any step.
    camObject->transform()->setParent(m->transform(), false);
    auto* cam = camObject->addComponent<Camera>();
    cam->setDepth(5);
    auto* post = camObject->addComponent<host::AirDistortionPostProcess>();
    ASSERT_NE(post->material, nullptr);
    ASSERT_EQ(post->engineManager.get(), m);
    auto blitsOf = [&](const std::vector<Draw>& draws) {
        std::vector<std::string> shaders;
        for (const Draw& d : draws) shaders.push_back(d.shader);
        return shaders;
    };
    // With the main camera off, the draws of a frame come from the distortion camera alone.
    camera->setEnabled(false);
    // Without an emitter there is still one draw, with an empty shader name, so the lists compared
    // here are never empty.
    EXPECT_EQ(blitsOf(frame()), std::vector<std::string>{""});
    SceneObject* emitter = SceneObject::create("Heat");
    emitter->addComponent<host::AirDistortion>();
    EXPECT_EQ(blitsOf(frame()), std::vector<std::string>{"Hidden/Quarrow/PostProcess_AirDistortionExpand"});
    // Deactivating the emitter is enough to end the effect; it does not have to be destroyed.
    emitter->setActive(false);
    EXPECT_EQ(blitsOf(frame()), std::vector<std::string>{""});
}

}  // namespace
}  // namespace fern::test

namespace fern::test {
namespace {

// The main camera drawing into the quality level's scene render texture: the chain's sizes follow the level.
struct LevelCase {
    host::QualityLevel level;
    int w, h;          // the scene render texture
    int hw, hh;        // half
    int qw, qh;        // quarter
    // Each size is half the one before, rounded down. For the high level 336 x 189 gives 168 x 94,
    // and for the perfect level 400 x 225 gives 200 x 112.
    int ew, eh;        // the one bloom level
};

class QualityChainTest : public EngineManagerTest, public ::testing::WithParamInterface<LevelCase> {};

TEST_P(QualityChainTest, BloomAndAntialiasingAtTheLevelsResolution) {
    const LevelCase& c = GetParam();
    EngineManager* m = makeManager();
    // The level must be set before the camera takes its target, since it decides that texture's
    // size. For the high level the call changes nothing, as the manager already started there.
    m->SetQualityLevel(c.level);
    camera->setTargetTexture(m->getSceneRenderTexture());
    addStack([](host::Property& p) {
        p.sceneBloom = true;
        p.antialiasing = true;
    });
    const std::string main = "Hidden/VirazoZuvoZizeded", bloom = "Hidden/RiviveBloom";
    // The sizes go down from half to an eighth, back up to a quarter and then to full resolution
    // for the last two draws. Comparing whole lists also fixes the number and order of the draws.
    const std::vector<Draw> expected = {{main, 1, c.hw, c.hh},  {bloom, 0, c.hw, c.hh}, {main, 2, c.qw, c.qh},
                                        {main, 2, c.ew, c.eh},  {bloom, 1, c.qw, c.qh}, {main, 0, c.w, c.h},
                                        {"Hidden/RiviveFinalPass", 0, c.w, c.h}};
    EXPECT_EQ(frame(), expected);
    // The chain has to end in the scene texture itself, not on the screen.
    EXPECT_EQ(device->blits().back().destinationId, m->getSceneRenderTexture()->instanceId());
    camera->setTargetTexture(nullptr);
}

INSTANTIATE_TEST_SUITE_P(Levels, QualityChainTest,
                         ::testing::Values(LevelCase{QualityLevel::LowQuality, 1024, 576, 512, 288, 256, 144, 128, 72},
                                           LevelCase{QualityLevel::MediumQuality, 1280, 720, 640, 360, 320, 180, 160, 90},
                                           LevelCase{QualityLevel::HighQuality, 1344, 756, 672, 378, 336, 189, 168, 94},
                                           LevelCase{QualityLevel::PerfectQuality, 1600, 900, 800, 450, 400, 225, 200, 112}));

}  // namespace
}  // namespace fern::test
