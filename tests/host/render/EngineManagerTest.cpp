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
    EXPECT_EQ(m->getSceneRenderTexture()->height(), 604);
    EXPECT_EQ(m->getSceneRenderTexture()->format(), RenderTextureFormat::ARGBHalf);
    EXPECT_EQ(m->getSceneRenderTexture()->depth(), 24);
    EXPECT_TRUE(m->getAdditionalCamEnable());
    EXPECT_FLOAT_EQ(Shader::getGlobalFloat("_MipmapBias"), -0.65f);
    EXPECT_TRUE(Shader::isKeywordEnabled("NORMALMAP_ON"));
    EXPECT_FALSE(Shader::isKeywordEnabled("NORMALMAP_OFF"));
    EXPECT_EQ(m->airDistortionTexWidth, 600);
    EXPECT_EQ(m->airDistortionTexHeight, 270);
    EXPECT_NEAR(m->airDistortionParamter.x, 8.61f / 600, 1e-6f);
}

TEST_F(EngineManagerTest, PerfectAfterLowKeepsTheLowSwitches) {
    EngineManager* m = makeManager();
    m->SetQualityLevel(QualityLevel::LowQuality);
    EXPECT_FALSE(m->globalShadowEnable);
    EXPECT_EQ(render->quality().anisotropicFiltering(), QualitySettings::AnisotropicFiltering::Disable);
    m->SetQualityLevel(QualityLevel::PerfectQuality);
    EXPECT_TRUE(Shader::isKeywordEnabled("NORMALMAP_OFF"));
    EXPECT_TRUE(Shader::isKeywordEnabled("SOFTBLEND_OFF"));
    EXPECT_FALSE(Shader::isKeywordEnabled("SOFTBLEND_ON"));
    EXPECT_FALSE(m->globalShadowEnable);
    EXPECT_EQ(m->getSceneRenderTexture()->width(), 1600);
    EXPECT_EQ(EngineManager::screenWidth, 1600);
    EXPECT_EQ(EngineManager::screenHeight, 900);
}

TEST_F(EngineManagerTest, TheCurrentLevelAgainDoesNothing) {
    EngineManager* m = makeManager();
    RenderTexture* before = m->getSceneRenderTexture();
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
    const Vector3 p = EngineManager::FixScreenPos({960, 540, 7});
    EXPECT_FLOAT_EQ(p.x, 1344 / 2.0f);
    EXPECT_FLOAT_EQ(p.y, 756 / 2.0f);
    EXPECT_EQ(p.z, 0.0f);
}

TEST_F(EngineManagerTest, DistortionIsDrawnOnlyInFramesWithAnEmitter) {
    EngineManager* m = makeManager();
    SceneObject* camObject = SceneObject::create("DistortionCamera");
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
    camera->setEnabled(false);
    EXPECT_EQ(blitsOf(frame()), std::vector<std::string>{""});
    SceneObject* emitter = SceneObject::create("Heat");
    emitter->addComponent<host::AirDistortion>();
    EXPECT_EQ(blitsOf(frame()), std::vector<std::string>{"Hidden/Quarrow/PostProcess_AirDistortionExpand"});
    emitter->setActive(false);
    EXPECT_EQ(blitsOf(frame()), std::vector<std::string>{""});
}

}  // namespace
}  // namespace fern::test
