/*
 * Drives the map root's camera switches and checks what they leave on the post-processing stack of
 * the same camera. A test adds the stack first, then mapRoot() activates a root, which applies the
 * performance level held in the global GameConfig. The results are read from the stack's
 * properties, the keywords on its materials, the camera and the log.
 */
#include <gtest/gtest.h>

#include "engine/core/SceneObject.h"
#include "host/core/GameConfig.h"
#include "host/map/GameMapBehaviour.h"
#include "host/render/PostProcessTestSupport.h"
#include "host/render/VirazoZuvoZizeded.h"

namespace fern::test {
namespace {

using host::FXAAQuality;
using host::GameMapBehaviour;

class MapCameraSwitchesTest : public PostProcessTest {
protected:
    void TearDown() override {
        // The config fields are global, so a PerformanceLevel left at 2 would reach the next test
        // in this process.
        host::GameConfig::resetFields();
        PostProcessTest::TearDown();
    }
    // A map root on the main camera's stack, made once the performance level is set.
    GameMapBehaviour* mapRoot() {
        SceneObject* root = SceneObject::create("GameMap");
        // Held inactive until MapCamera is set, so that activation already finds the camera to
        // work on.
        root->setActive(false);
        auto* map = root->addComponent<GameMapBehaviour>();
        map->MapCamera = camera;
        root->setActive(true);
        return map;
    }
};

TEST_F(MapCameraSwitchesTest, TheMapRootSetsTheStacksAntiAliasingByPerformanceLevel) {
    auto* stack = addStack([](host::Property& p) { p.fxaaQuality = FXAAQuality::NORMAL; });
    host::GameConfig::fields().PerformanceLevel = 1;
    mapRoot();
    EXPECT_TRUE(stack->property.antialiasing);
    EXPECT_EQ(stack->property.fxaaQuality, FXAAQuality::LOW);
    EXPECT_TRUE(stack->mMaterialFinal->isKeywordEnabled("FXAA_LOW")) << "the quality keyword is set at once";
    EXPECT_EQ(frame().back().shader, "Hidden/RiviveFinalPass") << "the anti-aliasing pass runs";

    host::GameConfig::fields().PerformanceLevel = 2;
    // A second root on the same camera rewrites the settings of the same stack.
    GameMapBehaviour* low = mapRoot();
    EXPECT_FALSE(stack->property.antialiasing);
    EXPECT_EQ(stack->property.fxaaQuality, FXAAQuality::LOW) << "switching off keeps the quality";
    // Level 1 here selects FXAA_NORMAL, although performance level 1 above led to LOW: the two
    // scales differ.
    low->SetAntialiasing(true, 1);
    EXPECT_TRUE(stack->property.antialiasing);
    EXPECT_TRUE(stack->mMaterialFinal->isKeywordEnabled("FXAA_NORMAL"));
    EXPECT_TRUE(log.contains("level = 1"));
}

TEST_F(MapCameraSwitchesTest, BloomSwitchesTheStackAndTheCamerasHighDynamicRange) {
    auto* stack = addStack([](host::Property&) {});
    GameMapBehaviour* map = mapRoot();
    map->SetBloomEnable(true);
    EXPECT_TRUE(stack->property.sceneBloom);
    EXPECT_TRUE(stack->mMaterial->isKeywordEnabled("BLOOM_ON"));
    EXPECT_TRUE(camera->allowHDR());
    map->SetBloomEnable(false);
    EXPECT_FALSE(stack->property.sceneBloom);
    EXPECT_TRUE(stack->mMaterial->isKeywordEnabled("BLOOM_OFF"));
    EXPECT_FALSE(camera->allowHDR());
    EXPECT_TRUE(log.contains("-------------Map SetBloom:False"));
}

}  // namespace
}  // namespace fern::test
