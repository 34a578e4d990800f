/*
 * Moves a capsule character by small steps through simple box scenes and checks where it ends up.
 * Each move carries a slight downward part to keep the character pressed to the ground, and the
 * expected end points follow from the total motion asked for, less what walls, slopes and ledges
 * take away.
 */
#include "PhysicsTestSupport.h"

namespace fern::test {
namespace {

using CharacterControllerTest = PhysicsTest;

// The centre one unit up with a height of 2 puts the lowest point at the transform, so a
// position's y reads directly as the height of the feet.
CharacterController* character(SceneObject* o) {
    auto* c = o->addComponent<CharacterController>();
    c->setRadius(0.5f);
    c->setHeight(2.0f);
    c->setCenter({0, 1, 0});  // feet at the transform
    return c;
}

TEST_F(CharacterControllerTest, WalkingIntoAWallSlidesAlongIt) {
    box("ground", {0, -0.5f, 0}, {40, 1, 40});
    box("wall", {3, 1.5f, 0}, {1, 3, 20});  // its face at x = 2.5
    auto* c = character(object("hero", {0, 0.05f, 0}));
    // The moves ask for 6 units in x and 3 in z. The wall ends the first at 2.0 while the second
    // must come through in full.
    for (int i = 0; i < 30; ++i)
        c->move({0.2f, -0.1f, 0.1f});
    Vector3 p = c->transform()->position();
    EXPECT_NEAR(p.x, 2.0f, 0.05f) << "stopped by the wall (face 2.5, radius 0.5)";
    EXPECT_NEAR(p.z, 3.0f, 0.05f) << "kept the motion along the wall";
    EXPECT_NEAR(p.y, 0.0f, 0.05f);
    EXPECT_TRUE(c->isGrounded());
    EXPECT_TRUE(c->collisionFlags() & static_cast<uint8_t>(CollisionFlags::Sides));
}

TEST_F(CharacterControllerTest, FallingOntoAGentleSlopeLandsGroundedAndTooSteepSlopesAreNotClimbed) {
    auto* gentle = box("gentle", {0, 0, 0}, {10, 1, 10});
    gentle->transform()->setRotation(Quaternion::euler(0, 0, 20));
    auto* c = character(object("hero", {0, 4, 0}));
    // Stops at the first contact so that the landing height is read before any further push. Forty
    // moves cover at most 8 units, enough for a fall from 4.
    for (int i = 0; i < 40 && !c->isGrounded(); ++i)
        c->move({0, -0.2f, 0});
    EXPECT_TRUE(c->isGrounded());
    EXPECT_TRUE(c->collisionFlags() & static_cast<uint8_t>(CollisionFlags::Below));
    float landed = c->transform()->position().y;
    EXPECT_GT(landed, 0.4f);
    EXPECT_LT(landed, 1.2f);
    // Walking uphill (turned about z, the slope rises toward +x) gains height.
    for (int i = 0; i < 10; ++i)
        c->move({0.1f, -0.05f, 0});
    // One unit forward on a 20 degree slope rises about 0.36, so 0.2 leaves room for contact
    // offsets.
    EXPECT_GT(c->transform()->position().y, landed + 0.2f);

    auto* steep = box("steep", {20, 0, 0}, {10, 1, 10});
    steep->transform()->setRotation(Quaternion::euler(0, 0, 60));
    auto* d = character(object("climber", {25.5f, -2.0f, 0}));
    float startY = d->transform()->position().y;
    for (int i = 0; i < 20; ++i)
        d->move({-0.2f, 0, 0});
    EXPECT_LT(d->transform()->position().y, startY + 0.5f) << "a 60 degree slope is a wall";
    EXPECT_FALSE(d->isGrounded());
}

TEST_F(CharacterControllerTest, StepsUpToTheStepOffsetAreClimbed) {
    box("ground", {0, -0.5f, 0}, {40, 1, 40});
    box("step", {3, 0.1f, 0}, {2, 0.2f, 4});  // top at 0.2
    box("ledge", {8, 0.5f, 0}, {2, 1, 4});    // top at 1.0
    auto* c = character(object("hero", {0, 0, 0}));
    // Fifteen moves end at x = 3, the middle of the step, which spans 2 to 4.
    for (int i = 0; i < 15; ++i)
        c->move({0.2f, -0.05f, 0});
    EXPECT_NEAR(c->transform()->position().y, 0.2f, 0.03f) << "on the step";
    // Another 4 units would lead to x = 7, but the ledge's face is there, so the capsule's radius
    // stops it near 6.5.
    for (int i = 0; i < 20; ++i)
        c->move({0.2f, -0.05f, 0});
    EXPECT_LT(c->transform()->position().x, 6.6f) << "the ledge is too high";
}

}  // namespace
}  // namespace fern::test
