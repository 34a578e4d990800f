/*
 * Checks how a canvas turns a screen or a camera's view into the size, position and scale of its
 * root rectangle, and how nested canvases share settings and are ordered for drawing. The scaler
 * picks a factor, the canvas divides the screen by it to get its rectangle, and the root's scale
 * multiplies it back, so children laid out in canvas units land on real pixels. Setters take
 * effect on the next read, while a change of resolution is followed by a frame step before it is
 * checked.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "UiTestSupport.h"
#include "engine/render/Camera.h"
#include "engine/ui/CanvasScaler.h"

namespace fern::test {
namespace {

class CanvasTest : public UiTest {};

struct ScalerCase {
    CanvasScaler::ScreenMatchMode mode;
    float match;
    int width;
    int height;
    float expected;
};

TEST_F(CanvasTest, ScaleWithScreenSizeBlendsTheRatiosLogarithmically) {
    using M = CanvasScaler::ScreenMatchMode;
    // Reference 800 x 600 throughout.
    const ScalerCase cases[] = {
        {M::MatchWidthOrHeight, 0.0f, 1600, 600, 2.0f},               // width ratio 2
        {M::MatchWidthOrHeight, 1.0f, 1600, 600, 1.0f},               // height ratio 1
        {M::MatchWidthOrHeight, 0.5f, 1600, 600, std::sqrt(2.0f)},    // 2 ^ (0.5 * 1 + 0.5 * 0)
        {M::MatchWidthOrHeight, 0.5f, 1600, 300, 1.0f},               // 2 ^ (0.5 * 1 + 0.5 * -1)
        {M::MatchWidthOrHeight, 0.25f, 400, 1200, std::exp2(-0.5f)},  // 2 ^ (0.75 * -1 + 0.25 * 1)
        {M::Expand, 0.0f, 1600, 300, 0.5f},
        {M::Shrink, 0.0f, 1600, 300, 2.0f},
    };
    SceneObject* object = uiObject("Canvas", nullptr);
    object->addComponent<Canvas>();
    auto* scaler = object->addComponent<CanvasScaler>();
    scaler->setUiScaleMode(CanvasScaler::ScaleMode::ScaleWithScreenSize);
    scaler->setReferenceResolution({800, 600});
    // One scaler serves all the cases, so mode and match are both set on every pass. Expand takes
    // the smaller of the ratios 2 and 0.5 and Shrink the larger; the match of 0 in those rows
    // would give the width ratio 2 if Expand used it.
    for (const ScalerCase& c : cases) {
        scaler->setScreenMatchMode(c.mode);
        scaler->setMatchWidthOrHeight(c.match);
        // The screen size is passed in, so the engine's own resolution plays no part here.
        EXPECT_NEAR(scaler->computeScaleFactor({float(c.width), float(c.height)}), c.expected, 1e-5f)
            << c.width << "x" << c.height << " match " << c.match;
    }
}

TEST_F(CanvasTest, OverlayRootFollowsTheScreenDividedByTheScaleFactor) {
    engine->screen().setResolution(1080, 1920);
    SceneObject* object = uiObject("Canvas", nullptr);
    Canvas* canvas = object->addComponent<Canvas>();
    auto* scaler = object->addComponent<CanvasScaler>();
    scaler->setUiScaleMode(CanvasScaler::ScaleMode::ScaleWithScreenSize);
    scaler->setReferenceResolution({720, 1280});
    scaler->setMatchWidthOrHeight(1.0f);
    // Match 1 uses the height ratio alone: 1920 / 1280 = 1.5. The width ratio 1080 / 720 is also
    // 1.5, so the rectangle comes out at exactly the reference size.
    EXPECT_FLOAT_EQ(canvas->scaleFactor(), 1.5f);
    RectTransform* rt = object->rectTransform();
    EXPECT_FLOAT_EQ(rt->rect().width, 720.0f);
    EXPECT_FLOAT_EQ(rt->rect().height, 1280.0f);
    expectNear(rt->position(), {540, 960, 0}, "centre of the screen");
    expectNear(rt->localScale(), {1.5f, 1.5f, 1.5f}, "scale");

    // A child anchored to the upper-right corner lands on the screen's corner.
    SceneObject* corner = uiObject("Corner", object, {0, 0});
    corner->rectTransform()->setAnchorMin({1, 1});
    corner->rectTransform()->setAnchorMax({1, 1});
    // The centre plus half the canvas size times the scale: 540 + 360 * 1.5 = 1080 and 960 + 640 *
    // 1.5 = 1920.
    expectNear(corner->transform()->position(), {1080, 1920, 0}, "corner");

    // The screen changes size: the next frame follows it.
    engine->screen().setResolution(2160, 1920);
    engine->step(0.02);
    // The height is unchanged, so the factor stays 1.5 although the width doubled; the extra width
    // goes to the canvas, 2160 / 1.5 = 1440.
    EXPECT_FLOAT_EQ(canvas->scaleFactor(), 1.5f);
    EXPECT_FLOAT_EQ(rt->rect().width, 1440.0f);

    scaler->setUiScaleMode(CanvasScaler::ScaleMode::ConstantPixelSize);
    scaler->setScaleFactor(2.0f);
    // No step is needed after a scaler change: 2160 / 2 = 1080 and 1920 / 2 = 960 are there on the
    // next read.
    EXPECT_FLOAT_EQ(rt->rect().width, 1080.0f);
    EXPECT_FLOAT_EQ(rt->rect().height, 960.0f);
    // The screen is divided by this factor, so zero has no usable result and the previous 2 stays
    // in force.
    scaler->setScaleFactor(0.0f);
    EXPECT_FLOAT_EQ(canvas->scaleFactor(), 2.0f) << "a zero factor is refused";
}

TEST_F(CanvasTest, CameraCanvasSitsAtThePlaneDistanceAndFillsTheView) {
    SceneObject* camObject = SceneObject::create("UICamera");
    camObject->transform()->setPosition({0, 0, -10});
    Camera* camera = camObject->addComponent<Camera>();
    camera->setOrthographic(true);
    camera->setOrthographicSize(5);

    SceneObject* object = uiObject("Canvas", nullptr);
    Canvas* canvas = object->addComponent<Canvas>();
    canvas->setRenderMode(RenderMode::ScreenSpaceCamera);
    canvas->setWorldCamera(camera);
    canvas->setPlaneDistance(10);
    RectTransform* rt = object->rectTransform();
    // The camera stands at z = -10 and the plane lies 10 further on, which puts the canvas at z =
    // 0.
    expectNear(rt->position(), {0, 0, 0}, "ten units in front of the camera");
    // With no scaler on the object the factor is 1, so the canvas keeps the 1000 x 500 pixels of
    // the screen as its units and only its world scale adapts to the camera.
    EXPECT_FLOAT_EQ(rt->rect().width, 1000.0f);
    EXPECT_FLOAT_EQ(rt->rect().height, 500.0f);
    // 10 world units of view height over 500 canvas units.
    EXPECT_NEAR(rt->localScale().x, 0.02f, 1e-6f);

    // Perspective, 90 degrees: the view is 2 * 100 * tan(45) = 200 units high at distance 100.
    camera->setOrthographic(false);
    camera->setFieldOfView(90);
    canvas->setPlaneDistance(100);
    // The plane distance counts from the camera: -10 + 100 = 90. The 200 units of view height over
    // 500 canvas units then give the scale 0.4.
    expectNear(rt->position(), {0, 0, 90}, "plane");
    EXPECT_NEAR(rt->localScale().y, 0.4f, 1e-5f);

    // The upper-right corner of the canvas is the corner of the camera's view.
    SceneObject* corner = uiObject("Corner", object, {0, 0});
    corner->rectTransform()->setAnchorMin({1, 1});
    corner->rectTransform()->setAnchorMax({1, 1});
    // The z of a screen point is the distance from the camera, hence 100 and not the world z of
    // 90.
    expectNear(camera->worldToScreenPoint(corner->transform()->position()), {1000, 500, 100}, "corner");

    // Without a camera it lays out as an overlay.
    canvas->setWorldCamera(nullptr);
    // Half of 1000 x 500, in pixels, as for an overlay canvas.
    expectNear(rt->position(), {500, 250, 0}, "overlay");
}

TEST_F(CanvasTest, NestedCanvasesInheritSortingUnlessTheyOverride) {
    Canvas* a = overlayCanvas("A");
    a->setSortingOrder(5);
    SceneObject* bObject = uiObject("B", a->sceneObject());
    Canvas* b = bObject->addComponent<Canvas>();
    b->setSortingOrder(-7);  // ignored: B does not override
    Canvas* c = uiObject("C", bObject)->addComponent<Canvas>();
    c->setOverrideSorting(true);
    c->setSortingOrder(1);
    Canvas* d = overlayCanvas("D");
    d->setSortingOrder(3);

    EXPECT_EQ(b->sortingOrder(), 5);
    EXPECT_EQ(c->sortingOrder(), 1);
    // Overriding the sorting does not make C a root: it still belongs to A and sits two levels
    // below it.
    EXPECT_TRUE(b->rootCanvas() == a && c->rootCanvas() == a);
    EXPECT_FALSE(b->isRootCanvas());
    EXPECT_EQ(c->nestingDepth(), 2);
    // Ascending order, later entries on top: C has 1, D has 3, A has 5. B inherits 5 from A and
    // the tie puts the parent before its child.
    EXPECT_EQ(Canvas::drawOrder(), (std::vector<Canvas*>{c, d, a, b}));

    // Nested canvases take the root's scale and mode.
    a->setScaleFactor(2);
    // The factor was set on A alone; C reads it through the root even though it overrides its
    // sorting.
    EXPECT_FLOAT_EQ(c->scaleFactor(), 2.0f);
    EXPECT_EQ(c->renderMode(), RenderMode::ScreenSpaceOverlay);

    // A camera canvas draws under every overlay whatever its order.
    SceneObject* camObject = SceneObject::create("Cam");
    Camera* camera = camObject->addComponent<Camera>();
    Canvas* e = overlayCanvas("E");
    e->setRenderMode(RenderMode::ScreenSpaceCamera);
    e->setWorldCamera(camera);
    e->setSortingOrder(100);
    // E comes first in spite of its order of 100, because the render mode is compared before the
    // sorting order.
    EXPECT_EQ(Canvas::drawOrder().front(), e);

    // A disabled canvas draws nothing and stops being a parent.
    b->setEnabled(false);
    // The search for a parent skips the disabled B and goes on up to A.
    EXPECT_EQ(c->parentCanvas(), a);
    EXPECT_EQ(Canvas::drawOrder(), (std::vector<Canvas*>{e, c, d, a}));
}

}  // namespace
}  // namespace fern::test
