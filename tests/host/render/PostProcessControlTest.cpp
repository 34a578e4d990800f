/*
 * Works the tuning panel's sliders and toggles as a user would and checks that the stack's
 * settings follow. The test moves a control, steps the engine by one frame and then reads the
 * property, the material keyword or the control itself, which the panel may have written back.
 */
#include <array>

#include "host/render/PostProcessControl.h"
#include "host/render/PostProcessTestSupport.h"

namespace fern::test {
namespace {

using host::Property;

class PostProcessControlTest : public PostProcessTest {
protected:
    template <class T>
    T* control(const char* name) {
        return SceneObject::create(name, true)->addComponent<T>();
    }
};

TEST_F(PostProcessControlTest, ControlsEditTheSettingsAtOnce) {
    auto* stack = addStack([](Property&) {});
    auto* panel = SceneObject::create("PostTuning")->addComponent<host::PostProcessControl>();
    auto* aa = control<Slider>("aa");
    aa->setMaxValue(1);
    auto* aaText = control<Text>("aaText");
    auto* aces = control<Toggle>("aces");
    auto* filmic = control<Toggle>("filmic");
    auto sliders = std::array{control<Slider>("s1"), control<Slider>("s2"), control<Slider>("s3"),
                               control<Slider>("s4"), control<Slider>("s5")};
    // The range is widened first so that the values 20 to 24 set later fit in it.
    for (Slider* s : sliders) s->setMaxValue(100);
    panel->aaLevelSlider = aa;
    panel->aaText = aaText;
    panel->acesToggle = aces;
    panel->filmicToggle = filmic;
    panel->focusSlider = sliders[0];
    panel->apertureSlider = sliders[1];
    panel->loRadiusSlider = sliders[2];
    panel->bloomThresholdSlider = sliders[3];
    panel->fogDensitySlider = sliders[4];
    engine->step(1.0 / 30.0);
    // The test never assigns the stack: the panel has found it by itself during the first step.
    ASSERT_EQ(panel->postProcess.get(), stack);
    EXPECT_EQ(aaText->text(), "AA-低");

    aa->setValue(0.7f);
    engine->step(1.0 / 30.0);
    EXPECT_EQ(stack->property.fxaaQuality, host::FXAAQuality::LOW);
    // The 0.7 does not stay: the panel moves the slider to 0, which goes with LOW.
    EXPECT_FLOAT_EQ(aa->value(), 0.0f);
    EXPECT_EQ(aaText->text(), "AA-低");

    filmic->setIsOn(true);
    engine->step(1.0 / 30.0);
    EXPECT_TRUE(stack->property.toneMapping);
    aces->setIsOn(true);
    engine->step(1.0 / 30.0);
    EXPECT_EQ(stack->property.toneMappingType, host::ToneMappingType::ACES);
    EXPECT_FALSE(filmic->isOn());
    EXPECT_TRUE(stack->mMaterial->isKeywordEnabled("TONEMAPPING_ACES"));
    // filmic was switched off by aces, so now neither is on and tone mapping stops.
    aces->setIsOn(false);
    engine->step(1.0 / 30.0);
    EXPECT_FALSE(stack->property.toneMapping);

    const int before = panel->appliedCount();
    for (size_t i = 0; i < sliders.size(); ++i) sliders[i]->setValue(20.0f + static_cast<float>(i));
    engine->step(1.0 / 30.0);
    // One application for each of the five moved sliders, even within a single frame; earlier ones
    // are subtracted.
    EXPECT_EQ(panel->appliedCount() - before, 5);
    EXPECT_FLOAT_EQ(stack->property.focusDistance, 20.0f);
    EXPECT_FLOAT_EQ(stack->property.fogDensity, 24.0f);
}

}  // namespace
}  // namespace fern::test
