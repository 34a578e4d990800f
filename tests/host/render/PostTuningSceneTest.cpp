/*
 * Loads the demo's tuning scene into a temporary project and checks that its panel drives the
 * post-processing stack. SetUp copies the scene and the blit camera template, starts the engine on
 * that folder, registers the component types, loads the scene and steps once before it looks up
 * the panel and its stack. The tests then act on the widgets, step a frame and read the result
 * from the stack's properties and material.
 */
#include <filesystem>

#include "engine/core/SceneManager.h"
#include "engine/ui/UiComponents.h"
#include "host/render/EngineManager.h"
#include "host/render/PostProcessControl.h"
#include "host/render/PostProcessTestSupport.h"
#include "host/render/RenderComponents.h"

namespace fern::test {
namespace {

namespace fs = std::filesystem;

// The demo's tuning scene, loaded as the demo ships it.
class PostTuningSceneTest : public PostProcessTest {
protected:
    void SetUp() override {
        const fs::path demo = fs::path(FERN_SOURCE_DIR) / "demo/Data";
        for (const char* file : {"Scenes/PostTuning.scene.json", "Resources/Render/Camera/blitCamera.template.json"}) {
            // The folders are made first because copy_file does not create them.
            fs::create_directories((dir.path() / "Data" / file).parent_path());
            fs::copy_file(demo / file, dir.path() / "Data" / file);
        }
        PostProcessTest::SetUp();
        // The types are registered before the load so that the scene's components can be created.
        registerUiComponents();
        host::registerRenderComponents();
        std::string error;
        const bool loaded = engine->scenes().loadSceneImmediate("PostTuning", &error);
        // On a failed load the captured log is reported entry by entry, before the assertion below
        // ends the set-up.
        for (const LogEntry& e : log.entries()) if (!loaded) ADD_FAILURE() << e.text;
        ASSERT_TRUE(loaded) << error;
        engine->step(1.0 / 30.0);
        panel = SceneObject::find("PostTuning")->getComponent<host::PostProcessControl>();
        ASSERT_NE(panel, nullptr);
        ASSERT_NE(panel->postProcess.get(), nullptr);
        stack = panel->postProcess.get();
    }

    // Finds a widget by its row name, so "BloomToggle" becomes
    // TuningCanvas/Panel/BloomToggle/Control. Returns null when there is no such object.
    template <class T>
    T* control(const char* row) {
        SceneObject* o = SceneObject::find(std::string("TuningCanvas/Panel/") + row + "/Control");
        return o ? o->getComponent<T>() : nullptr;
    }

    host::PostProcessControl* panel = nullptr;
    host::VirazoZuvoZizeded* stack = nullptr;
};

TEST_F(PostTuningSceneTest, EveryControlOfThePanelIsWired) {
    // The list holds addresses so that the panel's own references are tested, not copies of them.
    for (auto* t : {&panel->bloomToggle, &panel->aoToggle, &panel->fogToggle, &panel->acesToggle, &panel->filmicToggle,
                    &panel->vignetteToggle, &panel->shadowToggle, &panel->reduceResolutionToggle})
        EXPECT_TRUE(t->alive());
    for (auto* s : {&panel->focusSlider, &panel->aaLevelSlider, &panel->fogStepSlider, &panel->loRadianSlider})
        EXPECT_TRUE(s->alive());
    EXPECT_TRUE(panel->aaText.alive());
    // The panel shows the scene's settings.
    EXPECT_TRUE(control<Toggle>("BloomToggle")->isOn());
    EXPECT_TRUE(control<Toggle>("FilmicToggle")->isOn());
    EXPECT_FALSE(control<Toggle>("AcesToggle")->isOn());
    EXPECT_FLOAT_EQ(control<Slider>("BloomThresholdSlider")->value(), 1.0f);
    EXPECT_NE(SceneObject::find("EngineManager")->getComponent<host::EngineManager>()->getSceneRenderTexture(),
              nullptr);
}

TEST_F(PostTuningSceneTest, TogglesAndSlidersChangeTheCameraAtOnce) {
    EXPECT_TRUE(stack->initBlitCamera);  // the scene renders at reduced resolution through the blit camera
    control<Toggle>("BloomToggle")->setIsOn(false);
    control<Slider>("FogDensitySlider")->setValue(1.5f);
    control<Toggle>("AcesToggle")->setIsOn(true);
    engine->step(1.0 / 30.0);
    EXPECT_FALSE(stack->property.sceneBloom);
    // The keyword is inverted: it is enabled when bloom is off.
    EXPECT_TRUE(stack->mMaterial->isKeywordEnabled("BLOOM_OFF"));
    EXPECT_FLOAT_EQ(stack->property.fogDensity, 1.5f);
    EXPECT_EQ(stack->property.toneMappingType, host::ToneMappingType::ACES);
    // The two tone mapping toggles exclude each other, so switching ACES on must also clear the
    // Filmic widget, which this test never touches.
    EXPECT_FALSE(control<Toggle>("FilmicToggle")->isOn());
    EXPECT_TRUE(stack->mMaterial->isKeywordEnabled("TONEMAPPING_ACES"));

    // Leaving reduced resolution has to undo the set-up checked at the top of the test: the blit
    // camera is no longer in use and the scene texture is gone after one step.
    control<Toggle>("ReduceResolutionToggle")->setIsOn(false);
    engine->step(1.0 / 30.0);
    EXPECT_FALSE(stack->initBlitCamera);
    EXPECT_EQ(stack->sceneTexture, nullptr);
}

}  // namespace
}  // namespace fern::test
