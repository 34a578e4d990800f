/*
 * Compares camera conversions, rays and camera lookup with values worked out by hand. The render
 * target is 1000 by 500 pixels, so the aspect is 2 unless a viewport rectangle, a target texture
 * or an explicit aspect changes it. Viewport points run from 0 to 1 across the camera's own area,
 * screen points are in pixels of the whole target, and in both z is the distance along the
 * camera's forward axis.
 */
#include <gtest/gtest.h>

#include "RenderTestSupport.h"
#include "engine/core/Transform.h"
#include "engine/render/Texture.h"

namespace fern::test {
namespace {

using CameraTest = RenderTest;

TEST_F(CameraTest, PerspectiveConversionsMatchHandComputedValues) {
    Camera* camera = makeCamera("Cam");
    camera->setFieldOfView(90);  // tan(45) = 1: at distance d the view is 2d high and 4d wide (aspect 2)
    EXPECT_FLOAT_EQ(camera->aspect(), 2.0f);
    struct Case {
        Vector3 world, viewport, screen;
    };
    // At distance 10 the view reaches 20 to each side and 10 up and down, so {10, 5} lies halfway
    // from the centre to the edge, at 0.5 + 0.25 = 0.75. At distance 2 it reaches only 4 and 2,
    // which puts {4, -2} in the lower right corner. Each row is checked in both directions.
    const Case cases[] = {
        {{0, 0, 10}, {0.5f, 0.5f, 10}, {500, 250, 10}},
        {{10, 5, 10}, {0.75f, 0.75f, 10}, {750, 375, 10}},
        {{-20, -10, 10}, {0, 0, 10}, {0, 0, 10}},
        {{4, -2, 2}, {1, 0, 2}, {1000, 0, 2}},
    };
    for (const Case& c : cases) {
        expectNear(camera->worldToViewportPoint(c.world), c.viewport, "world to viewport");
        expectNear(camera->worldToScreenPoint(c.world), c.screen, "world to screen");
        expectNear(camera->viewportToWorldPoint(c.viewport), c.world, "viewport to world");
        expectNear(camera->screenToWorldPoint(c.screen), c.world, "screen to world");
        expectNear(camera->screenToViewportPoint(c.screen), c.viewport, "screen to viewport");
        expectNear(camera->viewportToScreenPoint(c.viewport), c.screen, "viewport to screen");
    }
    // Behind the camera the distance is negative.
    EXPECT_NEAR(camera->worldToViewportPoint({0, 0, -3}).z, -3.0f, 1e-4f);
}

TEST_F(CameraTest, TurnedAndMovedCameraLooksAlongItsForward) {
    Camera* camera = makeCamera("Cam", {1, 2, 3});
    camera->transform()->setEulerAngles({0, 90, 0});  // forward is +x, right is -z
    camera->setFieldOfView(90);
    expectNear(camera->worldToViewportPoint({11, 2, 3}), {0.5f, 0.5f, 10}, "straight ahead");
    // From the camera the point is 10 ahead along x, 5 up and 10 along -z, which is to its right.
    // These are the same offsets as the {10, 5, 10} row above, hence the same 0.75.
    expectNear(camera->worldToViewportPoint({11, 7, -7}), {0.75f, 0.75f, 10}, "up and right");
    // Scale of the camera's object does not change the view.
    camera->transform()->setLocalScale({3, 3, 3});
    expectNear(camera->worldToViewportPoint({11, 7, -7}), {0.75f, 0.75f, 10}, "scaled camera");
}

TEST_F(CameraTest, OrthographicConversions) {
    Camera* camera = makeCamera("Ortho", {0, 0, -10});
    camera->setOrthographic(true);
    camera->setOrthographicSize(5);  // 10 high, 20 wide
    // The half height is 5 and the half width 10, whatever the distance, so {5, 2.5} is halfway
    // out on both axes. The depth is 3 - (-10) = 13.
    expectNear(camera->worldToViewportPoint({5, 2.5f, 3}), {0.75f, 0.75f, 13}, "ortho viewport");
    expectNear(camera->worldToScreenPoint({-10, -5, 0}), {0, 0, 10}, "ortho corner");
    expectNear(camera->screenToWorldPoint({750, 375, 13}), {5, 2.5f, 3}, "ortho back");
    Ray ray = camera->screenPointToRay({750, 375, 0});
    expectNear(ray.direction, {0, 0, 1}, "ortho rays are parallel");
    // The camera stands at z = -10 and the near plane is 0.3 in front of it.
    expectNear(ray.origin, {5, 2.5f, -9.7f}, "ortho ray starts on the near plane");
}

TEST_F(CameraTest, ViewportRectAndTargetTextureDecideThePixels) {
    Camera* camera = makeCamera("Half");
    camera->setFieldOfView(90);
    // The right half of the target: 500 by 500 pixels, so the aspect drops from 2 to 1.
    camera->setRect({0.5f, 0, 0.5f, 1});
    EXPECT_EQ(camera->pixelWidth(), 500);
    EXPECT_EQ(camera->pixelHeight(), 500);
    EXPECT_FLOAT_EQ(camera->aspect(), 1.0f);
    // Screen points stay in the target's pixels: the viewport centre is at x = 750.
    expectNear(camera->worldToScreenPoint({0, 0, 4}), {750, 250, 4}, "right half centre");
    expectNear(camera->screenToViewportPoint({500, 0, 1}), {0, 0, 1}, "right half corner");

    // In y the rectangle would run from 0.5 to 5.5. Its lower edge is kept and the upper cut at 1,
    // leaving a height of 0.5.
    camera->setRect({-1, 0.5f, 5, 5});  // clipped to the unit square
    EXPECT_FLOAT_EQ(camera->rect().x, 0.0f);
    EXPECT_FLOAT_EQ(camera->rect().y, 0.5f);
    EXPECT_FLOAT_EQ(camera->rect().width, 1.0f);
    EXPECT_FLOAT_EQ(camera->rect().height, 0.5f);

    RenderTexture target(256, 128, 24);
    camera->setRect({0, 0, 1, 1});
    camera->setTargetTexture(&target);
    EXPECT_EQ(camera->pixelWidth(), 256);
    EXPECT_EQ(camera->pixelHeight(), 128);
    EXPECT_FLOAT_EQ(camera->aspect(), 2.0f);
    // The aspect is 2 again, so this point is at 0.75 on both axes: 0.75 * 256 = 192 and 0.75 *
    // 128 = 96.
    expectNear(camera->worldToScreenPoint({10, 5, 10}), {192, 96, 10}, "texture pixels");
    // An aspect set by hand holds until it is reset, after which it follows the pixel size again.
    camera->setAspect(4);
    EXPECT_FLOAT_EQ(camera->aspect(), 4.0f);
    camera->resetAspect();
    EXPECT_FLOAT_EQ(camera->aspect(), 2.0f);
}

// With the near plane at 1, the view there reaches 2 to the side and 1 up, so the corner ray
// starts at {2, 1, 1}. The camera sits at the origin, so the direction is that same vector at
// length 1.
TEST_F(CameraTest, RaysStartOnTheNearPlaneAndPassThroughThePoint) {
    Camera* camera = makeCamera("Cam");
    camera->setFieldOfView(90);
    camera->setNearClipPlane(1);
    Ray centre = camera->viewportPointToRay({0.5f, 0.5f, 0});
    expectNear(centre.origin, {0, 0, 1}, "centre origin");
    expectNear(centre.direction, {0, 0, 1}, "centre direction");
    Ray corner = camera->screenPointToRay({1000, 500, 0});
    expectNear(corner.origin, {2, 1, 1}, "corner origin");
    Vector3 d = Vector3(2, 1, 1).normalized();
    expectNear(corner.direction, d, "corner direction");
}

// The cameras are created out of depth order (5, -1, 2) to show that the list is sorted. Without
// the tag there is no main camera, even though three exist. A disabled camera leaves both the list
// and the main lookup, and deactivating its object also takes a camera off the list.
TEST_F(CameraTest, MainIsTheTaggedCameraAndAllCamerasAreInDepthOrder) {
    Camera* a = makeCamera("A", {}, 5);
    Camera* b = makeCamera("B", {}, -1);
    Camera* c = makeCamera("C", {}, 2);
    EXPECT_EQ(Camera::main(), nullptr);
    c->sceneObject()->setTag("MainCamera");
    EXPECT_EQ(Camera::main(), c);
    EXPECT_EQ(Camera::allCameras(), (std::vector<Camera*>{b, c, a}));
    c->setEnabled(false);
    EXPECT_EQ(Camera::main(), nullptr);
    EXPECT_EQ(Camera::allCameras(), (std::vector<Camera*>{b, a}));
    b->sceneObject()->setActive(false);
    EXPECT_EQ(Camera::allCameras(), (std::vector<Camera*>{a}));
}

}  // namespace
}  // namespace fern::test
