/*
 * Presses and releases a button through simulated input and checks the scale and colour that
 * ButtonEffectFunction gives it. A press greys the image at once and shrinks the button; a release
 * scales it back and restores the colour only after that.
 */
#include <memory>

#include "engine/input/InputTestSupport.h"
#include "engine/ui/Image.h"
#include "host/actions/AcAction.h"
#include "host/ui/ButtonEffectFunction.h"
#include "host/ui/UIBaseItem.h"

namespace fern::host::test {
namespace {

// A button with the press effect, pressed and released through the engine's event system. Frames are 1/60 s,
// so the 0.05 s scale steps take three or four frames.
class ButtonEffectTest : public fern::test::InputTest {
protected:
    void SetUp() override {
        InputTest::SetUp();
        button = uiObject("Buy", canvas->sceneObject(), {200, 100});
        image = button->addComponent<Image>();
        button->addComponent<Game::UIBaseItem>();
        // Must come before the effect is added, because the effect records the scale at its
        // creation. With z at 1 and x, y at 2, a factor applied per axis can be told from a fixed
        // value.
        button->transform()->setLocalScale({2.0f, 2.0f, 1.0f});
        effect = button->addComponent<ButtonEffectFunction>();
        frames(1);
    }
    void frames(int n) {
        for (int i = 0; i < n; ++i)
            frame();
    }
    Vector3 scale() const { return button->transform()->localScale(); }

    SceneObject* button = nullptr;
    Image* image = nullptr;
    ButtonEffectFunction* effect = nullptr;
    const Vector2 centre{500, 250};
};

TEST_F(ButtonEffectTest, PressShrinksAndGreysReleaseScalesBackThenRestoresTheColour) {
    down(centre);
    EXPECT_EQ(image->color(), effect->greyColor) << "greyed at once";
    EXPECT_TRUE(effect->ub->runningAction(nullptr));
    frames(5);
    EXPECT_EQ(scale(), Vector3(1.9f, 1.9f, 0.95f)) << "95 % of the recorded scale on all three axes";
    EXPECT_FALSE(effect->ub->runningAction(nullptr));

    up(centre);
    EXPECT_EQ(image->color(), effect->greyColor) << "the colours come back after the scale";
    // One frame is about a third of the 0.05 s step, so the scale is caught between its two ends.
    frames(1);
    EXPECT_GT(scale().x, 1.9f);
    EXPECT_LT(scale().x, 2.0f);
    frames(5);
    EXPECT_EQ(scale(), Vector3(2.0f, 2.0f, 1.0f));
    EXPECT_EQ(image->color(), Color::white());
    EXPECT_FALSE(effect->ub->runningAction(nullptr));
}

TEST_F(ButtonEffectTest, PressingAgainDuringTheReleaseCancelsItsRest) {
    down(centre);
    frames(5);
    up(centre);
    frames(1);
    down(centre);
    // Eight frames, about 0.13 s, would be enough for the rest of the release too, so a colour
    // restore that was still pending would show.
    frames(8);
    EXPECT_EQ(scale(), Vector3(1.9f, 1.9f, 0.95f));
    EXPECT_EQ(image->color(), effect->greyColor) << "the cancelled release never restored the colour";
}

TEST_F(ButtonEffectTest, TheEffectScalesTowardsTheScaleRecordedAtCreation) {
    // Changed after creation, so it must not count: the press ends at 2 * 0.95 = 1.9, not at 2.85,
    // and the release at 2, not 3.
    button->transform()->setLocalScale({3.0f, 3.0f, 1.0f});
    down(centre);
    frames(5);
    EXPECT_EQ(scale(), Vector3(1.9f, 1.9f, 0.95f));
    up(centre);
    frames(6);
    EXPECT_EQ(scale(), Vector3(2.0f, 2.0f, 1.0f));
}

}  // namespace
}  // namespace fern::host::test
