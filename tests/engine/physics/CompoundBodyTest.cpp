/*
 * Tests bodies whose colliders sit on child objects: they have to move as one, yet each part keeps
 * its own layer, its own contacts and its own name in queries. The fixture builds a bar with a
 * ball at either end, and the tests drop it, take parts away, switch its Rigidbody off and on, and
 * send characters against a kinematic gate of the same kind. Positions are read only after enough
 * steps for things to settle or fall.
 */
#include <string>
#include <vector>

#include "PhysicsTestSupport.h"
#include "engine/physics/Collision.h"

namespace fern::test {
namespace {

// The begins an object hears, by the other object's name.
class EnterLog : public Component, public PhysicsMessages {
public:
    FERN_OBJECT(EnterLog, Component)
    std::vector<std::string> entered;
    // Names are kept in order of arrival, so tests can check the sequence as well as the set.
    void onCollisionEnter(const Collision& c) override { entered.push_back(c.gameObject->name()); }
    // The prefix keeps trigger events apart from solid contacts with the same object.
    void onTriggerEnter(Collider* other) override {
        entered.push_back("trigger " + other->sceneObject()->name());
    }
};

class CompoundBodyTest : public PhysicsTest {
protected:
    // A bar with a ball at each end: a Rigidbody on the bar, the balls' colliders on its children.
    SceneObject* dumbbell(Vector3 at, int leftLayer = 0) {
        // The bar itself has no collider. Its balls sit at x = -1 and x = 1 with radius 0.5, so at
        // rest on flat ground the bar is at 0.5. Only the left ball takes the given layer, which
        // lets a test treat the two ends differently.
        SceneObject* bar = object("bar", at);
        bar->addComponent<Rigidbody>();
        for (float side : {-1.0f, 1.0f}) {
            SceneObject* end = SceneObject::create(side < 0 ? "left" : "right");
            end->transform()->setParent(bar->transform(), false);
            end->transform()->setLocalPosition({side, 0, 0});
            end->setLayer(side < 0 ? leftLayer : 0);
            end->addComponent<SphereCollider>()->setRadius(0.5f);
        }
        return bar;
    }
};

TEST_F(CompoundBodyTest, CollidersOnABodysChildrenFallAndLandAsOnePiece) {
    box("ground", {0, -0.5f, 0}, {20, 1, 20});
    SceneObject* bar = dumbbell({0, 3, 0});
    auto* barLog = bar->addComponent<EnterLog>();
    auto* leftLog = SceneObject::find("left")->addComponent<EnterLog>();
    // A sensor under the bar: a trigger that rides along and dips into the ground once the bar lands.
    SceneObject* sensor = SceneObject::create("sensor");
    sensor->transform()->setParent(bar->transform(), false);
    // The sensor's lowest point is 0.7 below the bar, the balls' only 0.5. It therefore touches
    // the ground first, and being a trigger it does not hold the bar up.
    sensor->transform()->setLocalPosition({0, -0.4f, 0});
    auto* sensorShape = sensor->addComponent<SphereCollider>();
    sensorShape->setRadius(0.3f);
    sensorShape->setIsTrigger(true);
    auto* sensorLog = sensor->addComponent<EnterLog>();
    steps(100);
    Transform* t = bar->transform();
    EXPECT_NEAR(t->position().y, 0.5f, 0.05f) << "both balls rest on the ground";
    EXPECT_NEAR(t->position().x, 0.0f, 0.05f);
    expectNear(t->rotation() * Vector3{1, 0, 0}, {1, 0, 0}, 0.02f);
    EXPECT_EQ((std::vector<std::string>{"ground"}), leftLog->entered) << "the part hears its own contact";
    // The bar hears events from all its parts, so there is one entry for the sensor and one for
    // each ball, while a part's own log has just its own.
    EXPECT_EQ((std::vector<std::string>{"trigger ground", "ground", "ground"}), barLog->entered)
        << "the body's object hears its sensor (lowest, so first) and the contacts of both parts";
    EXPECT_EQ((std::vector<std::string>{"trigger ground"}), sensorLog->entered);
    // The bar rests at 0.5 and the sensor hangs 0.4 below it.
    EXPECT_NEAR(sensor->transform()->position().y, 0.1f, 0.05f) << "the sensor rode down with the bar";

    // Queries name the part that was hit.
    RaycastHit hit;
    ASSERT_TRUE(physics().raycast({1, 5, 0}, {0, -1, 0}, hit));
    EXPECT_EQ(hit.collider->sceneObject()->name(), "right");
    // The right ball's centre is at 0.5 and its radius 0.5, so a ray from above meets it at 1.0.
    EXPECT_NEAR(hit.point.y, 1.0f, 0.05f);
    auto found = physics().overlapSphere({-1, 0.5f, 0}, 0.1f);
    ASSERT_EQ(found.size(), 1u);
    EXPECT_EQ(found[0]->sceneObject()->name(), "left");
    // The ray runs at the height of the ball centres. The sensor reaches up to only about 0.4 and
    // is passed over, which leaves two hits, the nearer one first.
    auto all = physics().raycastAll({-5, 0.5f, 0}, {1, 0, 0}, 20.0f);
    ASSERT_EQ(all.size(), 2u);
    EXPECT_EQ(all[0].collider->sceneObject()->name(), "left");
    EXPECT_EQ(all[1].collider->sceneObject()->name(), "right");
}

TEST_F(CompoundBodyTest, PartsMeetByTheirOwnLayers) {
    box("ground", {0, -0.5f, 0}, {20, 1, 20}, 8);
    // The ground is on layer 8 and the left ball on 9, so that pair is ignored while the right
    // ball on layer 0 still collides.
    physics().ignoreLayerCollision(8, 9);
    SceneObject* bar = dumbbell({0, 1, 0}, 9);
    steps(60);
    EXPECT_LT(SceneObject::find("left")->transform()->position().y, 0.0f)
        << "the left ball sinks into the ground";
    EXPECT_NEAR(SceneObject::find("right")->transform()->position().y, 0.5f, 0.1f)
        << "the right ball still rests on it, the bar pivoting about it";
    // With one end held at 0.5 and the other sinking, the bar's middle must drop below 0.5.
    EXPECT_LT(bar->transform()->position().y, 0.5f);
}

TEST_F(CompoundBodyTest, PartsLeavingTheBodyAndTheBodyGoingAwayRegroupTheColliders) {
    box("ground", {0, -0.5f, 0}, {20, 1, 20});
    SceneObject* bar = dumbbell({0, 3, 0});
    steps(10);
    // Removed while the body is still in the air, so the landing is done with the one part that is
    // left.
    engine->world().destroy(SceneObject::find("left"));
    steps(100);
    EXPECT_NEAR(SceneObject::find("right")->transform()->position().y, 0.5f, 0.05f)
        << "the remaining part still carries the body";

    // Without its Rigidbody the part is a static collider where it stands, still seen by queries.
    bar->getComponent<Rigidbody>()->setEnabled(false);
    // Remembered as the reference for all that follows: the part may not move from here until its
    // body is switched on again.
    Vector3 rest = SceneObject::find("right")->transform()->position();
    // Dropped from 3 above the part's centre. It comes to rest at the sum of the radii, 0.5 + 0.25
    // = 0.75 above it.
    auto* ball = sphere("ball", rest + Vector3{0, 3, 0}, 0.25f);
    ball->sceneObject()->addComponent<Rigidbody>();
    steps(100);
    expectNear(SceneObject::find("right")->transform()->position(), rest, 1e-4f);
    EXPECT_NEAR(ball->transform()->position().y, rest.y + 0.75f, 0.05f)
        << "the ball lands on the static part";

    // Back on: the body falls again when the ground goes.
    bar->getComponent<Rigidbody>()->setEnabled(true);
    // The ground has to go, as a body already at rest on it would show no difference between
    // static and dynamic.
    engine->world().destroy(SceneObject::find("ground"));
    steps(20);
    float falling = SceneObject::find("right")->transform()->position().y;
    EXPECT_LT(falling, rest.y - 0.5f);

    // A destroyed Rigidbody leaves its parts static where they are, from the frame it was destroyed in.
    engine->world().destroy(bar->getComponent<Rigidbody>());
    // One step lets the destruction take effect before the height is recorded. The ten after it
    // must then leave it exactly equal.
    steps(1);
    float stopped = SceneObject::find("right")->transform()->position().y;
    steps(10);
    EXPECT_EQ(SceneObject::find("right")->transform()->position().y, stopped);
    // The collider must also have let go of the destroyed body, not just have stopped moving.
    EXPECT_EQ(SceneObject::find("right")->getComponent<SphereCollider>()->attachedRigidbody(), nullptr);
}

TEST_F(CompoundBodyTest, ACharacterControllerIsStoppedByTheSolidPartsOfABodyOnTheirLayers) {
    box("ground", {0, -0.5f, 0}, {40, 1, 40});
    // A kinematic gate: the Rigidbody on the post, its two panels on children, one on an ignored layer.
    SceneObject* gate = object("gate", {3, 0, 0});
    // Kinematic, so the walkers cannot push the gate aside and its face stays at x = 2.5.
    gate->addComponent<Rigidbody>()->setIsKinematic(true);
    for (int k = 0; k < 2; ++k) {
        SceneObject* panel = SceneObject::create(k == 0 ? "solid" : "ghost");
        panel->transform()->setParent(gate->transform(), false);
        // The panels are centred at z = -2 and z = 2 and are 3.5 wide, so they leave a gap of 0.5
        // between them and each walker meets the middle of one panel.
        panel->transform()->setLocalPosition({0, 1.5f, k == 0 ? -2.0f : 2.0f});
        panel->setLayer(k == 0 ? 0 : 9);
        panel->addComponent<BoxCollider>()->setSize({1, 3, 3.5f});
    }
    physics().ignoreLayerCollision(0, 9);
    // Sends a new character along the given z and returns the x it reaches. Thirty moves ask for 6
    // units, so an unhindered walker ends near 6, beyond the gate.
    auto walk = [&](const char* name, float z) {
        SceneObject* o = object(name, {0, 0.05f, z});
        auto* c = o->addComponent<CharacterController>();
        c->setCenter({0, 1, 0});
        for (int i = 0; i < 30; ++i)
            c->move({0.2f, -0.1f, 0});
        return o->transform()->position().x;
    };
    EXPECT_NEAR(walk("blocked", -2.0f), 2.0f, 0.05f) << "stopped by the solid panel (face 2.5, radius 0.5)";
    EXPECT_GT(walk("through", 2.0f), 5.5f) << "the ghost panel's layer is ignored";
}

}  // namespace
}  // namespace fern::test
