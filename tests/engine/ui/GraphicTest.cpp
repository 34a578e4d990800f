/*
 * Checks what graphics have in common, colour fades and change notices, and then the sizing of
 * images and the line breaking of text. A fade animates a separate renderer colour that multiplies
 * the graphic's own colour, so the colour set by the user survives it. Changes raise a version
 * counter that a reader compares with the value it saw before. Text layout is recomputed when it
 * is read, after the rectangle or a setting has changed.
 */
#include <gtest/gtest.h>

#include "TextFontsPath.h"
#include "UiTestSupport.h"
#include "engine/text/Font.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"

namespace fern::test {
namespace {

class GraphicTest : public UiTest {};

TEST_F(GraphicTest, CrossFadeOnUnscaledTimeRunsWhileTimeIsStopped) {
    Canvas* canvas = overlayCanvas();
    Image* paused = uiObject("Paused", canvas->sceneObject())->addComponent<Image>();
    Image* scaled = uiObject("Scaled", canvas->sceneObject())->addComponent<Image>();
    paused->setColor({1, 0.5f, 1, 1});
    engine->step(0.1);
    engine->time().setTimeScale(0);

    // The last argument chooses the clock: true runs on unscaled time, false on the scaled time
    // that was just stopped.
    paused->crossFadeAlpha(0.0f, 1.0f, true);
    scaled->crossFadeAlpha(0.0f, 1.0f, false);
    EXPECT_TRUE(paused->isFading());
    engine->step(0.25);
    // A quarter of a one-second fade from 1 to 0 has passed: 1 - 0.25 = 0.75. The next step brings
    // the total to 0.75 seconds and the alpha to 0.25.
    EXPECT_NEAR(paused->canvasRendererColor().a, 0.75f, 1e-5f);
    EXPECT_NEAR(paused->displayedColor().a, 0.75f, 1e-5f);
    EXPECT_NEAR(paused->displayedColor().g, 0.5f, 1e-5f) << "an alpha fade keeps the colour";
    EXPECT_FLOAT_EQ(scaled->canvasRendererColor().a, 1.0f) << "scaled time stands still";
    engine->step(0.5);
    EXPECT_NEAR(paused->canvasRendererColor().a, 0.25f, 1e-5f);
    engine->step(0.5);
    // The steps now add up to 1.25 seconds, past the end of the fade; the alpha stops at exactly 0
    // and does not go negative.
    EXPECT_FLOAT_EQ(paused->canvasRendererColor().a, 0.0f);
    EXPECT_FALSE(paused->isFading());
    EXPECT_TRUE(scaled->isFading());

    // Scaled time at half speed: a two-second fade is half done after two real seconds.
    engine->time().setTimeScale(0.5f);
    // This replaces the alpha fade still pending on the same image. Had that one gone on, its
    // alpha would have reached 0 after the one scaled second that follows.
    scaled->crossFadeColor({0, 0, 0, 1}, 2.0f, false, false);
    for (int i = 0; i < 10; ++i)
        engine->step(0.2);
    // Ten steps of 0.2 at half speed make one scaled second out of two, so red is halfway from 1
    // to 0.
    Color half = scaled->canvasRendererColor();
    EXPECT_NEAR(half.r, 0.5f, 1e-4f);
    EXPECT_FLOAT_EQ(half.a, 1.0f) << "useAlpha off keeps the alpha the alpha fade left";

    // A fade of no duration applies at once.
    paused->crossFadeColor({0.2f, 0.2f, 0.2f, 0.2f}, 0.0f, true, true);
    EXPECT_FALSE(paused->isFading());
    EXPECT_FLOAT_EQ(paused->canvasRendererColor().r, 0.2f);
}

TEST_F(GraphicTest, ChangesRaiseTheRebuildNotice) {
    Image* image = uiObject("Image", overlayCanvas()->sceneObject())->addComponent<Image>();
    // The test compares versions and never expects an exact number, so one change may raise the
    // counter by more than one.
    uint64_t v = image->changed().version();
    image->setColor(image->color());
    EXPECT_EQ(image->changed().version(), v) << "an equal colour changes nothing";
    image->setAlpha(0.5f);
    EXPECT_GT(image->changed().version(), v);
    EXPECT_EQ(image->canvas()->sceneObject()->name(), "Canvas");

    Texture2D texture(64, 32);
    Sprite sprite(&texture, {8, 0, 100, 16}, {}, 100, "icon");
    // The sprite starts at x = 8 in a texture 64 wide, so 64 - 8 = 56 of the requested 100 remain.
    EXPECT_FLOAT_EQ(sprite.rect().width, 56.0f) << "clipped to the texture";
    image->setSprite(&sprite);
    EXPECT_EQ(image->mainTexture(), &texture);
    image->setNativeSize();
    EXPECT_FLOAT_EQ(image->rectTransform()->rect().width, 56.0f);
    EXPECT_FLOAT_EQ(image->rectTransform()->rect().height, 16.0f);
    // The fill amount is a fraction and is clamped to at most 1.
    image->setFillAmount(3.0f);
    EXPECT_FLOAT_EQ(image->fillAmount(), 1.0f);

    RawImage* raw = uiObject("Raw", image->sceneObject())->addComponent<RawImage>();
    raw->setTexture(&texture);
    raw->setUvRect({0, 0, 0.5f, 0.5f});
    raw->setNativeSize();
    // The native size of a raw image is the part of the texture its UV rectangle covers: 64 * 0.5
    // = 32 by 32 * 0.5 = 16.
    EXPECT_FLOAT_EQ(raw->rectTransform()->rect().width, 32.0f);
    EXPECT_FLOAT_EQ(raw->rectTransform()->rect().height, 16.0f);
}

TEST_F(GraphicTest, TextWrapsAtTheRectWidth) {
    FontLoad load = Font::loadFromFile(kMonoFontPath);
    ASSERT_TRUE(load) << load.error;
    Font* font = load.font.get();
    // The font is monospaced, so one measured advance gives every expected width without fixing
    // pixel values.
    const float advance = font->glyph('a', 20).advance;

    // The half advance of slack keeps rounding from deciding whether ten characters fit.
    SceneObject* object = uiObject("Label", overlayCanvas()->sceneObject(), {advance * 10.5f, 100});
    Text* text = object->addComponent<Text>();
    text->setFont(font);
    text->setFontSize(20);
    text->setText("aaaa bbbb cccc");
    // "aaaa bbbb " fits ten advances; "cccc" moves to the next line.
    ASSERT_EQ(text->lineCount(), 2);
    EXPECT_EQ(text->lines()[0].startCharIndex, 0);
    EXPECT_EQ(text->lines()[1].startCharIndex, 10);
    // Nine advances, not ten: the space at the break belongs to the first line but is left out of
    // its width.
    EXPECT_NEAR(text->lines()[0].width, advance * 9, 1e-3f);

    // Widening the rect rebuilds the layout on the next read and raises the notice.
    uint64_t v = text->changed().version();
    object->rectTransform()->setSizeDelta({advance * 20, 100});
    EXPECT_EQ(text->lineCount(), 1);
    EXPECT_GT(text->changed().version(), v);

    // Overflow never wraps.
    object->rectTransform()->setSizeDelta({advance * 3, 100});
    text->setHorizontalOverflow(Text::HorizontalWrap::Overflow);
    EXPECT_EQ(text->lineCount(), 1);
    // All 14 characters count, spaces included, however narrow the rectangle is.
    EXPECT_NEAR(text->preferredWidth(), advance * 14, 1e-3f);
    text->setHorizontalOverflow(Text::HorizontalWrap::Wrap);
    // Three advances are too few for a four-letter word, so the three words need at least a line
    // each; how a long word is split is left open.
    EXPECT_GE(text->lineCount(), 3);
}

}  // namespace
}  // namespace fern::test
