/*
 * Checks ray queries against real colliders, and a player control that walks by the camera's
 * heading. Named ray tests map a number to a layer mask and cast between two points, while screen
 * rays start from a pixel and go through the world camera to a named layer. The masks are static
 * state shared by all tests, so the fixture clears them before and after each one. The scene is
 * laid out so that hit points follow from box positions and half sizes.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>

#include "engine/core/Engine.h"
#include "engine/core/LayerTable.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Transform.h"
#include "engine/physics/CharacterController.h"
#include "engine/physics/Collider.h"
#include "engine/physics/PhysicsComponents.h"
#include "engine/render/Camera.h"
#include "engine/render/NullDevice.h"
#include "engine/render/RenderSystem.h"
#include "host/geometry/CxRayHelper.h"
#include "host/geometry/CxTransfromUtils.h"
#include "host/geometry/GeometryComponents.h"
#include "host/geometry/PlayerControl.h"
#include "support/LogCapture.h"
#include "support/TempDir.h"

namespace fern::host::test {
namespace {

// A 1 x 1 x 1 box wall at x = 5 on layer "Wall", a ditch box at x = 10 on "Ditch" tagged "deep", and a
// ground slab (top at y = 0) on "Ground".
class RayHelpersTest : public ::testing::Test {
protected:
    void SetUp() override {
        Settings settings;
        settings.set("screen_width", "1000");
        settings.set("screen_height", "500");
        engine = std::make_unique<Engine>(dir.path(), settings);
        render = std::make_unique<RenderSystem>(*engine, std::make_unique<NullDevice>());
        registerPhysicsComponents();
        registerGeometryComponents();
        // The names must be set before box() is called, because it looks up each layer by name.
        // The numbers are also the bit positions expected in the masks.
        engine->layers().setName(9, "Ground");
        engine->layers().setName(13, "Wall");
        engine->layers().setName(14, "Ditch");
        CxRayHelper::Clear();
        wall = box("wall", "Wall", {5, 0, 0}, {1, 1, 1});
        ditch = box("ditch", "Ditch", {10, 0, 0}, {1, 1, 1});
        ditch->setTag("deep");
        box("ground", "Ground", {0, -0.5f, 0}, {100, 1, 100});
    }
    void TearDown() override {
        // The masks are not part of the engine, so destroying it would leave them behind for the
        // next test.
        CxRayHelper::Clear();
        render.reset();
        engine.reset();
    }

    // Makes an object with a box collider centred on position. Size is the full extent, so a box
    // of size 1 reaches 0.5 to each side.
    SceneObject* box(const char* name, const char* layer, Vector3 position, Vector3 size) {
        SceneObject* object = SceneObject::create(name);
        object->setLayer(engine->layers().nameToLayer(layer));
        object->transform()->setPosition(position);
        object->addComponent<BoxCollider>()->setSize(size);
        return object;
    }

    fern::test::LogCapture log;
    fern::test::TempDir dir;
    std::unique_ptr<Engine> engine;
    std::unique_ptr<RenderSystem> render;
    SceneObject* wall = nullptr;
    SceneObject* ditch = nullptr;
};

TEST_F(RayHelpersTest, NamedTestsHitTheLayersTheyWereGiven) {
    CxRayHelper::AddRayCastMask(1, "Wall");
    // A second call with the same number adds to the mask and does not replace it.
    CxRayHelper::AddRayCastMask(1, "Ditch");
    CxRayHelper::AddRayCastMask(3, "Ditch");
    EXPECT_EQ(CxRayHelper::Mask(1), (1 << 13) | (1 << 14));
    EXPECT_EQ(CxRayHelper::Mask(2), 0) << "an unknown test";
    CxRayHelper::AddRayCastMask(4, "NoSuchLayer");
    // An unknown layer name adds no bit and is reported in the log.
    EXPECT_EQ(CxRayHelper::Mask(4), 0);
    EXPECT_TRUE(log.contains("no layer named \"NoSuchLayer\""));

    // One segment from the origin along x. On a miss, hitX is the segment's own end and trans is
    // null.
    struct Case {
        int test;
        float toX;
        bool hit;
        float hitX;
        const char* trans;
        const char* tag;
    };
    // The near faces are at 5 - 0.5 = 4.5 for the wall and 10 - 0.5 = 9.5 for the ditch. The rays
    // run along the top of the ground slab, but no mask here includes Ground, so it cannot be what
    // they hit.
    const Case cases[] = {
        {1, 20, true, 4.5f, "wall", "Untagged"},  // the wall stands first
        {3, 20, true, 9.5f, "ditch", "deep"},     // test 3 sees through the wall
        {1, 4, false, 4, nullptr, ""},            // the segment ends short of the wall
        {2, 20, false, 20, nullptr, ""},          // mask 0 hits nothing
        {1, 0, false, 0, nullptr, ""},            // a zero-length segment
    };
    for (const Case& c : cases) {
        const std::string what = "test " + std::to_string(c.test) + " to x " + std::to_string(c.toX);
        // The four queries are asked about the same segment and must agree on whether there was a
        // hit.
        EXPECT_EQ(CxRayHelper::HaveColliderBetween(0, 0, 0, c.toX, 0, 0, c.test), c.hit) << what;
        const Vector3 point = CxRayHelper::ColliderPointBetween(0, 0, 0, c.toX, 0, 0, c.test);
        EXPECT_NEAR(point.x, c.hitX, 1e-4f) << what;
        EXPECT_EQ(point.y, 0.0f) << what;
        Transform* trans = CxRayHelper::ColliderTransBetween(0, 0, 0, c.toX, 0, 0, c.test);
        if (c.trans) {
            ASSERT_TRUE(trans) << what;
            EXPECT_EQ(trans->sceneObject()->name(), c.trans) << what;
        } else {
            EXPECT_FALSE(trans) << what;
        }
        // The tag tells a miss from an untagged hit: a miss gives an empty string, an untagged
        // object gives "Untagged".
        if (c.hit) EXPECT_EQ(CxRayHelper::ColliderTagBetween(0, 0, 0, c.toX, 0, 0, c.test), c.tag) << what;
        else EXPECT_EQ(CxRayHelper::ColliderTagBetween(0, 0, 0, c.toX, 0, 0, c.test), "") << what;
    }
    // With nothing in between the target point comes back exactly.
    const Vector3 exact = CxRayHelper::ColliderPointBetween(0.1f, 0.3f, 0.7f, 3.3f, 0.9f, -1.7f, 1);
    // Exact equality is meant: an end point rebuilt from direction and distance could differ in
    // the last bits. The segment stops at x = 3.3, short of the wall at 4.5.
    EXPECT_EQ(exact.x, 3.3f);
    EXPECT_EQ(exact.y, 0.9f);
    EXPECT_EQ(exact.z, -1.7f);
}

TEST_F(RayHelpersTest, ScreenRaysFindTheGroundThroughTheWorldCamera) {
    CxTransfromUtils* utils = CxTransfromUtils::Instance();
    // Starts away from zero so that the check after the failed call shows the output was cleared.
    Vector3 point{1, 1, 1};
    EXPECT_FALSE(utils->ScreenRayToWorld({500, 250}, "Ground", 500, point)) << "no world camera";
    EXPECT_EQ(point.x, 0.0f);
    // Looking straight down from 20 units up; 10 units of view height, so 50 pixels a unit.
    SceneObject* cameraObject = SceneObject::create("MapCamera");
    cameraObject->transform()->setPosition({0, 20, 0});
    cameraObject->transform()->setEulerAngles({90, 0, 0});
    Camera* camera = cameraObject->addComponent<Camera>();
    camera->setOrthographic(true);
    camera->setOrthographicSize(5);
    utils->SetWorldCamera(camera);

    ASSERT_TRUE(utils->ScreenRayToWorld({600, 300}, "Ground", 500, point));
    // The pixel is (100, 50) from the centre, which is 2 units right and 1 unit up. Looking
    // straight down, screen up is +z, so the hit is at (2, 0, 1).
    EXPECT_NEAR(point.x, 2, 1e-3f);
    EXPECT_NEAR(point.y, 0, 1e-3f);
    EXPECT_NEAR(point.z, 1, 1e-3f);
    EXPECT_FALSE(utils->ScreenRayToWorld({600, 300}, "Ground", 10, point)) << "the ground is 20 units away";
    // point still held the earlier hit, so a zero here shows that a miss overwrites it.
    EXPECT_EQ(point.x, 0.0f);
    EXPECT_FALSE(utils->ScreenRayToWorld({600, 300}, "Wall", 500, point)) << "no wall below";
    EXPECT_FALSE(utils->ScreenRayToWorld({600, 300}, "NoSuchLayer", 500, point));
    // A NaN in the screen position or in the distance must count as a miss.
    EXPECT_FALSE(utils->ScreenRayToWorld({NAN, 300}, "Ground", 500, point));
    EXPECT_FALSE(utils->ScreenRayToWorld({600, 300}, "Ground", NAN, point));
    CxRayHelper::AddRayCastMask(1, "Wall");
    // The same segment with finite numbers does hit the wall, so the NaN alone explains the miss
    // on the next line.
    EXPECT_TRUE(CxRayHelper::HaveColliderBetween(0, 0, 0, 20, 0, 0, 1));
    EXPECT_FALSE(CxRayHelper::HaveColliderBetween(NAN, 0, 0, 20, 0, 0, 1)) << "not a number: nothing is hit";
    // The wall's top at (5, 0.5, 0) lies under screen point (750, 250).
    ASSERT_TRUE(utils->ScreenRayToWorld({750, 250}, "Wall", 500, point));
    EXPECT_NEAR(point.y, 0.5f, 1e-3f);
}

TEST_F(RayHelpersTest, PlayerControlWalksItsAgentByTheCamerasHeading) {
    SceneObject* cameraObject = SceneObject::create("Main");
    // The control is never handed this camera, so the tag marks it as the main one.
    cameraObject->setTag("MainCamera");
    cameraObject->transform()->setEulerAngles({30, 90, 0});  // tilted, heading along +x
    cameraObject->addComponent<Camera>();

    SceneObject* unit = SceneObject::create("Unit");
    // Starts above the ground's top and far to the left, so a walk of 5 units ends well short of
    // the wall.
    unit->transform()->setPosition({-20, 1.1f, 0});
    // The controller is the agent that the control moves. The Bare object at the end shows what
    // happens without one.
    unit->addComponent<CharacterController>();
    auto* control = unit->addComponent<PlayerControl>();
    engine->step(0.02);
    EXPECT_EQ(control->playing(), PlayerControl::kIdle);
    // One call is enough: the input holds over the following steps until moveEnd.
    control->move({0, 0.5f});  // forward at half speed: 10 units a second
    for (int i = 0; i < 25; ++i)
        engine->step(0.02);
    EXPECT_EQ(control->playing(), PlayerControl::kMoveForward);
    // The camera's 30 degree tilt must not slow the walk. Using its tilted forward vector as it is
    // would give 10 * cos 30 = 8.66 along x.
    EXPECT_NEAR(control->velocity.x, 10, 1e-3f);
    EXPECT_NEAR(control->velocity.z, 0, 1e-3f);
    const Vector3 walked = unit->transform()->position();
    // 25 steps of 0.02 make 0.5 seconds, so x = -20 + 5 = -15. The tolerance is a little more than
    // the 0.2 units covered in one step.
    EXPECT_NEAR(walked.x, -15, 0.3f) << "half a second at 10 units a second";
    EXPECT_NEAR(walked.z, 0, 1e-3f);
    EXPECT_NEAR(unit->transform()->eulerAngles().y, 90, 1e-2f) << "facing the camera's heading";
    control->moveEnd();
    engine->step(0.02);
    EXPECT_EQ(control->playing(), PlayerControl::kIdle);
    // The stop is immediate: one step after moveEnd the velocity is exactly zero, with no slowing
    // down.
    EXPECT_EQ(control->velocity.sqrMagnitude(), 0.0f);

    // Without an agent the control logs a message naming its object, and the step still completes.
    SceneObject::create("Bare")->addComponent<PlayerControl>();
    engine->step(0.02);
    EXPECT_TRUE(log.contains("PlayerControl: Bare has no navigation agent"));
}

}  // namespace
}  // namespace fern::host::test
