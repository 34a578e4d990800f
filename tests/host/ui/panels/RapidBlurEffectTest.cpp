/*
 * Drives the screen blur through the panel manager and checks it by the blits that the recording
 * device collects during a frame. A test switches the blur on, clears the records and steps, so
 * that what it then reads belongs to that one frame. The first step matters, because the effect
 * copies its settings into the shared static values then, and values written earlier would be
 * overwritten. Later steps read those shared values back, which is how a script tunes the blur.
 */
#include <gtest/gtest.h>

#include <vector>

#include "PanelTestSupport.h"
#include "engine/render/Camera.h"
#include "engine/render/Material.h"
#include "engine/render/Shader.h"
#include "host/ui/RapidBlurEffect.h"

namespace fern::host::test {
namespace {

class RapidBlurEffectTest : public PanelTest {
protected:
    // The effect sits on the UI camera's own object, and it can be fetched right after the switch,
    // without a step.
    RapidBlurEffect* enableBlur() {
        manager()->SetBlurEnable(true);
        return manager()->uiCamera()->sceneObject()->getComponent<RapidBlurEffect>();
    }
    // Reduces the recorded blits to their pass numbers in drawing order. A plain copy without a
    // material shows up as -1.
    std::vector<int> passes() const {
        std::vector<int> out;
        for (const BlitCommand& b : device->blits())
            out.push_back(b.pass);
        return out;
    }
};

TEST_F(RapidBlurEffectTest, ItsShaderIsBuiltIn) {
    Shader* shader = render->shaders().get(RapidBlurEffect::kShaderName);
    ASSERT_NE(shader, nullptr);
    EXPECT_EQ(shader->passCount(), 3);
    EXPECT_NE(shader->findProperty("_DownSampleValue"), nullptr);
}

TEST_F(RapidBlurEffectTest, DownSamplesThenBlursInPairsOfPasses) {
    RapidBlurEffect* blur = enableBlur();
    ASSERT_NE(blur, nullptr);
    EXPECT_TRUE(blur->enabled());
    device->clearRecords();
    step();

    // The camera draws its 1080 x 1920 image, pass 0 halves it twice, three rounds of passes 1 and 2 blur
    // it, and a plain copy puts it on the screen.
    EXPECT_EQ(passes(), (std::vector<int>{0, 1, 2, 1, 2, 1, 2, -1}));
    const std::vector<BlitCommand>& blits = device->blits();
    ASSERT_EQ(blits.size(), 8u);
    ASSERT_EQ(device->passes().size(), 1u);
    EXPECT_EQ(blits[0].sourceId, device->passes()[0].targetId) << "the camera's image goes in first";
    for (size_t i = 0; i < 7; ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(blits[i].shaderName, "Shop/CardDraw/RapidBlurEffect");
        // A down-sample count of 2 shifts both sides right by two: 1080 >> 2 is 270 and 1920 >> 2
        // is 480.
        EXPECT_EQ(blits[i].width, 270);
        EXPECT_EQ(blits[i].height, 480);
        EXPECT_EQ(blits[i + 1].sourceId, blits[i].destinationId) << "each pass reads the last one's image";
        EXPECT_NE(blits[i].destinationId, 0);
    }
    // Destination 0 is the screen, so the last blit must go there at full size while the seven
    // before it must not.
    EXPECT_EQ(blits[7].destinationId, 0);
    EXPECT_EQ(blits[7].materialId, 0);
    EXPECT_EQ(blits[7].width, 1080);
    EXPECT_EQ(blits[7].height, 1920);
    ASSERT_NE(blur->material(), nullptr);
    // The spread of 3 is divided by 1 << 2, and the zero-based round number is added: 0.75 + 2 =
    // 2.75 after the third round.
    EXPECT_FLOAT_EQ(blur->material()->getFloat("_DownSampleValue"), 3.0f / 4 + 2) << "spread + last round";
    EXPECT_EQ(render->temporaries().inUse(), 0u) << "every temporary image is given back";
}

TEST_F(RapidBlurEffectTest, TheSharedValuesTuneEveryBlurEachFrame) {
    RapidBlurEffect* blur = enableBlur();
    step();
    EXPECT_EQ(RapidBlurEffect::ChangeValue, 2) << "the settings are copied out before the first frame";
    EXPECT_EQ(RapidBlurEffect::ChangeValue3, 3);

    RapidBlurEffect::ChangeValue = 1;
    RapidBlurEffect::ChangeValue2 = 2.0f;
    RapidBlurEffect::ChangeValue3 = 1;
    device->clearRecords();
    step();
    EXPECT_EQ(blur->DownSampleNum, 1);
    EXPECT_EQ(blur->BlurIterations, 1);
    EXPECT_EQ(passes(), (std::vector<int>{0, 1, 2, -1}));
    EXPECT_EQ(device->blits()[0].width, 540);
    // Spread 2 over 1 << 1 gives 1, and the single round adds 0.
    EXPECT_FLOAT_EQ(blur->material()->getFloat("_DownSampleValue"), 1.0f);

    // Nonsense from a script neither shifts out of range nor loops.
    RapidBlurEffect::ChangeValue = -4;
    RapidBlurEffect::ChangeValue3 = -1;
    device->clearRecords();
    step();
    // A negative round count runs no blur round, so the down-sample pass and the final copy are
    // what remains. The negative shift counts as 0 and keeps the width at 1080.
    EXPECT_EQ(passes(), (std::vector<int>{0, -1}));
    EXPECT_EQ(device->blits()[0].width, 1080);
    RapidBlurEffect::ChangeValue = 99;
    device->clearRecords();
    step();
    // A huge shift ends at a width of one pixel, never zero.
    EXPECT_EQ(device->blits()[0].width, 1);
}

TEST_F(RapidBlurEffectTest, SwitchingOffDestroysTheEffectAndItsMaterial) {
    enableBlur();
    step();
    Camera* camera = manager()->uiCamera();
    EXPECT_EQ(camera->renderImageHookCount(), 1u);
    manager()->SetBlurEnable(false);
    step();
    EXPECT_EQ(camera->sceneObject()->getComponent<RapidBlurEffect>(), nullptr);
    EXPECT_EQ(camera->renderImageHookCount(), 0u);
    device->clearRecords();
    step();
    EXPECT_TRUE(device->blits().empty());
    manager()->SetBlurEnable(false);  // nothing left to remove
}

// Unlike switching off through the manager, disabling keeps the component and releases its
// material and camera hook at once, without a step. Enabling it again must add one hook, not a
// second one beside the old.
TEST_F(RapidBlurEffectTest, DisablingDropsTheMaterialAndTheHook) {
    RapidBlurEffect* blur = enableBlur();
    step();
    ASSERT_NE(blur->material(), nullptr);
    blur->setEnabled(false);
    EXPECT_EQ(blur->material(), nullptr);
    EXPECT_EQ(manager()->uiCamera()->renderImageHookCount(), 0u);
    manager()->SetBlurEnable(true);
    EXPECT_TRUE(blur->enabled()) << "switching on again finds the same component";
    EXPECT_EQ(manager()->uiCamera()->renderImageHookCount(), 1u);
}

// A device like the null one but without image effects.
class NoEffectsDevice : public NullDevice {
public:
    bool supportsImageEffects() const override { return false; }
};

class NoImageEffectsTest : public RapidBlurEffectTest {
protected:
    std::unique_ptr<NullDevice> makeDevice() override { return std::make_unique<NoEffectsDevice>(); }
};

// The component is still added on such a device. It finds out during the frame that it can't work,
// logs a warning and disables itself before anything is blitted.
TEST_F(NoImageEffectsTest, TheBlurSwitchesItselfOff) {
    RapidBlurEffect* blur = enableBlur();
    device->clearRecords();
    step();
    EXPECT_FALSE(blur->enabled());
    EXPECT_TRUE(device->blits().empty());
    EXPECT_TRUE(log.contains(LogLevel::Warning, "RapidBlurEffect"));
}

}  // namespace
}  // namespace fern::host::test
