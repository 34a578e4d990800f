/*
 * Places boxes, spheres and capsules at known spots and compares ray hits and overlap queries with
 * results worked out from geometry. The first test checks points, normals and distances, and the
 * others check which colliders a query may see, by length, layer mask, trigger rule and present
 * state. No test here steps the engine, so the queries must answer from the colliders as placed or
 * changed just before.
 */
#include <cmath>

#include "PhysicsTestSupport.h"

namespace fern::test {
namespace {

using RaycastTest = PhysicsTest;

struct RayCase {
    const char* what;
    Vector3 origin, direction;
    Vector3 point, normal;
    float distance;
};

// The shapes stand 10 apart along x, and each ray starts where its own shape is the first in its
// path. Rotation and scale are set after the collider was added, so the hits also show that later
// transform changes reach the shape.
TEST_F(RaycastTest, RaysHitEachShapeWhereGeometrySaysWithTheSurfaceNormal) {
    box("box", {0, 0, 0}, {2, 2, 2});
    sphere("sphere", {10, 0, 0}, 1.5f);
    capsule("capsule", {20, 0, 0}, 0.5f, 3.0f);  // upright: end spheres centred at y = +-1
    auto* turned = box("turned", {30, 0, 0}, {2, 2, 2});
    turned->transform()->setRotation(Quaternion::euler(0, 45, 0));
    auto* scaled = sphere("scaled", {40, 0, 0}, 0.5f);
    scaled->transform()->setLocalScale({2, 2, 2});

    // s is the sine and cosine of 45 degrees. The slanted ray starts 5 from the sphere's centre
    // and travels 5 - 1.5 = 3.5. The turned box shows its edge, half a diagonal or sqrt(2) from
    // its centre. The scaled sphere has radius 0.5 * 2 = 1. The ray with direction {0, 0, 2} still
    // expects 4.5, since distance is in world units, not multiples of the direction's length.
    const float s = std::sqrt(0.5f);
    const RayCase cases[] = {
        {"box face from -x", {-5, 0.3f, 0.2f}, {1, 0, 0}, {-1, 0.3f, 0.2f}, {-1, 0, 0}, 4.0f},
        {"box top from above", {0.5f, 9, -0.5f}, {0, -1, 0}, {0.5f, 1, -0.5f}, {0, 1, 0}, 8.0f},
        {"sphere from -z", {10, 0, -6}, {0, 0, 2}, {10, 0, -1.5f}, {0, 0, -1}, 4.5f},
        {"sphere at 45 degrees", {10 - 5 * s, 5 * s, 0}, {s, -s, 0}, {10 - 1.5f * s, 1.5f * s, 0}, {-s, s, 0}, 3.5f},
        {"capsule side", {15, 0.5f, 0}, {1, 0, 0}, {19.5f, 0.5f, 0}, {-1, 0, 0}, 4.5f},
        {"capsule cap", {20, 5, 0}, {0, -1, 0}, {20, 1.5f, 0}, {0, 1, 0}, 3.5f},
        {"turned box corner-on", {25, 0, 0}, {1, 0, 0}, {30 - std::sqrt(2.0f), 0, 0}, {-s, 0, -s}, 5 - std::sqrt(2.0f)},
        {"scaled sphere", {40, 0, -5}, {0, 0, 1}, {40, 0, -1}, {0, 0, -1}, 4.0f},
    };
    for (const RayCase& c : cases) {
        SCOPED_TRACE(c.what);
        RaycastHit hit;
        ASSERT_TRUE(physics().raycast(c.origin, c.direction, hit, 50.0f));
        // Bullet's convex ray test converges to within a few thousandths on rounded shapes.
        expectNear(hit.point, c.point, 3e-3f);
        // A ray onto an edge may see either face: only the head-on cases check the normal.
        if (std::string(c.what) != "turned box corner-on") expectNear(hit.normal, c.normal, 3e-3f);
        EXPECT_NEAR(hit.distance, c.distance, 3e-3f);
    }
}

// Along +z the front faces lie at 2.5 for the trigger, 4.5 for the near box and 9.5 for the far
// one, so the collider that is hit tells which rule applied. An explicit trigger argument
// overrides the world-wide switch in both directions.
TEST_F(RaycastTest, LengthMaskAndTriggerRulesDecideWhatARaySees) {
    auto* near = box("near", {0, 0, 5}, {1, 1, 1}, 8);
    auto* trigger = box("trigger", {0, 0, 3}, {1, 1, 1}, 9);
    trigger->setIsTrigger(true);
    auto* far = box("far", {0, 0, 10}, {1, 1, 1}, 10);

    RaycastHit hit;
    EXPECT_FALSE(physics().raycast({0, 0, 0}, {0, 0, 1}, hit, 2.0f)) << "too short";
    ASSERT_TRUE(physics().raycast({0, 0, 0}, {0, 0, 1}, hit));
    EXPECT_EQ(hit.collider.get(), trigger) << "triggers are hit by default";
    ASSERT_TRUE(physics().raycast({0, 0, 0}, {0, 0, 1}, hit, 100, kAllLayers, QueryTriggerInteraction::Ignore));
    EXPECT_EQ(hit.collider.get(), near);
    physics().queriesHitTriggers = false;
    ASSERT_TRUE(physics().raycast({0, 0, 0}, {0, 0, 1}, hit));
    EXPECT_EQ(hit.collider.get(), near) << "the global switch";
    ASSERT_TRUE(physics().raycast({0, 0, 0}, {0, 0, 1}, hit, 100, kAllLayers, QueryTriggerInteraction::Collide));
    EXPECT_EQ(hit.collider.get(), trigger) << "asked for explicitly";
    // The mask removes the two boxes in front rather than letting them block the ray.
    ASSERT_TRUE(physics().raycast({0, 0, 0}, {0, 0, 1}, hit, 100, 1 << 10));
    EXPECT_EQ(hit.collider.get(), far) << "layer mask";
    EXPECT_FALSE(physics().raycast({0, 0, 0}, {0, 0, 1}, hit, 100, 1 << 11));
    EXPECT_FALSE(physics().raycast({0, 0, 0}, {0, 0, 0}, hit)) << "a zero direction";

    // Collide is passed because the global switch is still off here. The hits come nearest first,
    // which differs from the order of creation, where the near box came before the trigger.
    auto all = physics().raycastAll({0, 0, 0}, {0, 0, 1}, 100, kAllLayers, QueryTriggerInteraction::Collide);
    ASSERT_EQ(all.size(), 3u);
    EXPECT_EQ(all[0].collider.get(), trigger);
    EXPECT_EQ(all[1].collider.get(), near);
    EXPECT_EQ(all[2].collider.get(), far);
    EXPECT_NEAR(all[2].distance, 9.5f, 1e-3f);
}

TEST_F(RaycastTest, MovedDisabledAndRelayeredCollidersAreSeenAsTheyAreNow) {
    auto* b = box("b", {0, 0, 5}, {1, 1, 1});
    RaycastHit hit;
    ASSERT_TRUE(physics().raycast({0, 0, 0}, {0, 0, 1}, hit));
    b->transform()->setPosition({0, 0, 8});
    ASSERT_TRUE(physics().raycast({0, 0, 0}, {0, 0, 1}, hit));
    // The front face of a unit box centred at z = 8 is at 7.5; a stale position would give 4.5.
    EXPECT_NEAR(hit.distance, 7.5f, 1e-3f);
    b->sceneObject()->setLayer(3);
    // Mask 1 holds only layer 0, which the box has just left for layer 3.
    EXPECT_FALSE(physics().raycast({0, 0, 0}, {0, 0, 1}, hit, 100, 1));
    b->setEnabled(false);
    EXPECT_FALSE(physics().raycast({0, 0, 0}, {0, 0, 1}, hit));
    b->setEnabled(true);
    EXPECT_TRUE(physics().raycast({0, 0, 0}, {0, 0, 1}, hit));
    engine->world().destroyImmediate(b->sceneObject());
    EXPECT_FALSE(physics().raycast({0, 0, 0}, {0, 0, 1}, hit));
}

// The box ends at x = 1 and the sphere begins at x = 2, so a probe at 1.5 is 0.5 from each: radius
// 0.6 finds both and 0.4 finds neither.
TEST_F(RaycastTest, OverlapsFindTheCollidersTouchingEachShapeInJoiningOrder) {
    auto* a = box("a", {0, 0, 0}, {2, 2, 2}, 8);
    auto* b = sphere("b", {3, 0, 0}, 1.0f, 9);
    auto* t = sphere("t", {0, 0, 3}, 1.0f, 8);
    t->setIsTrigger(true);

    auto hits = physics().overlapSphere({1.5f, 0, 0}, 0.6f);
    ASSERT_EQ(hits.size(), 2u);
    EXPECT_EQ(hits[0], a);
    EXPECT_EQ(hits[1], b);
    EXPECT_EQ(physics().overlapSphere({1.5f, 0, 0}, 0.6f, 1 << 9), std::vector<Collider*>{b});
    EXPECT_TRUE(physics().overlapSphere({1.5f, 0, 0}, 0.4f).empty()) << "the gap between them";
    // The extents given to box queries are half sizes. This one spans z from 2.3 to 2.7, inside
    // the trigger sphere, which begins at z = 2, and clear of the box, which ends at z = 1.
    EXPECT_EQ(physics().overlapBox({0, 0, 2.5f}, {0.2f, 0.2f, 0.2f}).size(), 1u);
    EXPECT_TRUE(physics().overlapBox({0, 0, 2.5f}, {0.2f, 0.2f, 0.2f}, Quaternion::identity(), kAllLayers,
                                     QueryTriggerInteraction::Ignore)
                    .empty());
    // The capsule's axis runs at y = 5, which is 4 from the box's top and 4 from the surface of b.
    // The trigger's centre is sqrt(25 + 9) = 5.83 away, leaving 4.83 to its surface, more than the
    // radius of 4.2.
    auto capsuleHits = physics().overlapCapsule({0, 5, 0}, {3, 5, 0}, 4.2f);
    EXPECT_EQ(capsuleHits.size(), 2u) << "a and b, not the trigger 3 away along z beyond the reach";
    // The upright capsule stands 2 from the box's face at x = -1, so 1.9 falls short and 2.1
    // touches.
    EXPECT_TRUE(physics().checkCapsule({-3, -5, 0}, {-3, 5, 0}, 1.9f) == false);
    EXPECT_TRUE(physics().checkCapsule({-3, -5, 0}, {-3, 5, 0}, 2.1f));
    // Half size 0.5 around y = 1.4 reaches down to 0.9, just below the box's top at 1.
    EXPECT_TRUE(physics().checkBox({0, 1.4f, 0}, {0.5f, 0.5f, 0.5f}));
    EXPECT_FALSE(physics().checkSphere({0, 0, 0}, 10.0f, 1 << 12));
}

}  // namespace
}  // namespace fern::test
