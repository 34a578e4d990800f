/*
 * Drops, pushes and removes colliders in a stepped physics world and checks which contact and
 * trigger messages their objects receive. A log component turns each message into a short string,
 * so a whole exchange can be compared as an ordered list. Shapes and logs are set up before
 * stepping, and the fixture's step of 0.02 s turns step counts into times and distances. Later
 * tests switch pairs off by layer, rebuild the engine to load other settings, and end a contact by
 * destroying or disabling one side.
 */
#include <algorithm>
#include <string>
#include <vector>

#include "PhysicsTestSupport.h"
#include "engine/physics/Collision.h"

namespace fern::test {
namespace {

using ContactTest = PhysicsTest;

// Notes every report its object receives.
class ContactLog : public Component, public PhysicsMessages {
public:
    FERN_OBJECT(ContactLog, Component)

    std::vector<std::string> events;
    std::vector<Collision*> unused;
    // The first point of the latest enter report that had contacts. Each new enter overwrites it,
    // so a test that reads it should have a single partner touching.
    ContactPoint firstEnterContact;
    Vector3 enterRelativeVelocity;
    std::string enterOther;

    void onCollisionEnter(const Collision& c) override {
        events.push_back("enter " + c.gameObject->name());
        // front() on an empty list is undefined, so a report without points leaves the earlier
        // value in place.
        if (!c.contacts.empty()) firstEnterContact = c.contacts.front();
        enterRelativeVelocity = c.relativeVelocity;
        enterOther = c.collider->sceneObject()->name();
    }
    void onCollisionStay(const Collision& c) override { note("stay " + c.gameObject->name()); }
    void onCollisionExit(const Collision& c) override {
        // The other object may be destroyed before the end is reported. The pointer is then null
        // and the entry reads "exit (gone)", which the removal tests below rely on.
        events.push_back("exit " + (c.gameObject ? c.gameObject->name() : std::string("(gone)")));
        if (c.collider.get()) {
            EXPECT_TRUE(c.collider.alive()) << "a collider handed out is never one being torn down";
        }
    }
    void onTriggerEnter(Collider* other) override { events.push_back("trigger enter " + other->sceneObject()->name()); }
    void onTriggerStay(Collider* other) override { note("trigger stay " + other->sceneObject()->name()); }
    void onTriggerExit(Collider* other) override {
        events.push_back("trigger exit " + (other ? other->sceneObject()->name() : std::string("(gone)")));
    }

private:
    // Stays repeat every step: one entry per run of them.
    void note(const std::string& e) {
        if (events.empty() || events.back() != e) events.push_back(e);
    }
};

// The ball's underside starts 1.5 above the ground's top face at y = 0, so it lands after about
// 0.55 s, or 28 of the 60 steps, at sqrt(2 * 9.81 * 1.5) = 5.4 units per second. Both sides log
// the same contact, each with the normal pointing toward itself.
TEST_F(ContactTest, AFallingBallReportsBeginStayAndEndWithTheFirstContactPoint) {
    box("ground", {0, -0.5f, 0}, {10, 1, 10});
    auto* ball = sphere("ball", {0, 2, 0}, 0.5f);
    ball->sceneObject()->addComponent<Rigidbody>();
    auto* ballLog = ball->sceneObject()->addComponent<ContactLog>();
    auto* groundLog = SceneObject::find("ground")->addComponent<ContactLog>();

    steps(60);  // falls 1.5 units and settles
    ASSERT_GE(ballLog->events.size(), 2u);
    EXPECT_EQ(ballLog->events[0], "enter ground");
    EXPECT_EQ(ballLog->events[1], "stay ground");
    EXPECT_EQ(ballLog->enterOther, "ground");
    expectNear(ballLog->firstEnterContact.point, {0, 0, 0}, 0.05f);
    expectNear(ballLog->firstEnterContact.normal, {0, 1, 0}, 1e-3f);
    EXPECT_EQ(ballLog->firstEnterContact.thisCollider.get(), ball);
    EXPECT_LT(ballLog->enterRelativeVelocity.y, -4.0f) << "falling at about 5.4 units per second";
    ASSERT_GE(groundLog->events.size(), 1u);
    EXPECT_EQ(groundLog->events[0], "enter ball");
    expectNear(groundLog->firstEnterContact.normal, {0, -1, 0}, 1e-3f);  // seen from the ground: toward it
    EXPECT_NEAR(ball->transform()->position().y, 0.5f, 0.05f) << "resting on the ground";

    // At 8 units per second upward the ball rises roughly 0.75 in 5 steps, enough to part from the
    // ground and produce the exit on both sides.
    ball->attachedRigidbody()->setVelocity({0, 8, 0});
    steps(5);
    EXPECT_EQ(ballLog->events.back(), "exit ground");
    EXPECT_EQ((std::vector<std::string>{"enter ball", "stay ball", "exit ball"}), groundLog->events);
}

// At 5 units per second the ball covers 10 units in 100 steps, from x = -3 to about 7. It overlaps
// the zone while its centre is between -1.5 and 1.5, which is the zone's half width plus the
// radius, so enter, stay and exit all fall within the run. Gravity is off to keep it on the axis.
TEST_F(ContactTest, TriggersReportEnterStayAndExitAndStopNothing) {
    auto* zone = box("zone", {0, 0, 0}, {2, 2, 2});
    zone->setIsTrigger(true);
    auto* zoneLog = zone->sceneObject()->addComponent<ContactLog>();
    auto* mover = sphere("mover", {-3, 0, 0}, 0.5f);
    auto* body = mover->sceneObject()->addComponent<Rigidbody>();
    body->setUseGravity(false);
    body->setVelocity({5, 0, 0});
    steps(100);
    EXPECT_EQ((std::vector<std::string>{"trigger enter mover", "trigger stay mover", "trigger exit mover"}),
              zoneLog->events);
    EXPECT_GT(mover->transform()->position().x, 3.0f) << "passed through";
}

TEST_F(ContactTest, AKinematicBodyFollowsItsTransformPushesDynamicOnesAndSetsOffTriggers) {
    auto* zone = box("zone", {5, 0, 0}, {1, 4, 4});
    zone->setIsTrigger(true);
    auto* zoneLog = zone->sceneObject()->addComponent<ContactLog>();
    auto* paddle = box("paddle", {0, 0, 0}, {1, 2, 2});
    paddle->sceneObject()->addComponent<Rigidbody>()->setIsKinematic(true);
    auto* ball = sphere("ball", {1.2f, 0, 0}, 0.5f);
    ball->sceneObject()->addComponent<Rigidbody>()->setUseGravity(false);
    // The transform is moved by hand before each step, 0.2 per 0.02 s. The last position is 9.8,
    // putting the front face at 10.3 and the ball's centre at 10.8 or beyond.
    for (int i = 0; i < 50; ++i) {
        paddle->transform()->setPosition({i * 0.2f, 0, 0});  // 10 units per second along x
        steps(1);
    }
    EXPECT_NEAR(paddle->transform()->position().y, 0.0f, 1e-6f) << "gravity does not move a kinematic body";
    EXPECT_GT(ball->transform()->position().x, 10.0f) << "pushed ahead of the paddle";
    ASSERT_FALSE(zoneLog->events.empty());
    EXPECT_EQ(zoneLog->events.front(), "trigger enter ball");
    EXPECT_NE(std::find(zoneLog->events.begin(), zoneLog->events.end(), "trigger enter paddle"), zoneLog->events.end());
}

TEST_F(ContactTest, TheLayerMatrixKeepsIgnoredLayersApart) {
    box("ground", {0, -0.5f, 0}, {10, 1, 10}, 8);
    auto* ball = sphere("ball", {0, 1, 0}, 0.5f, 9);
    ball->sceneObject()->addComponent<Rigidbody>();
    physics().ignoreLayerCollision(8, 9);
    // Asked with the layers swapped: the setting belongs to the unordered pair.
    EXPECT_TRUE(physics().getIgnoreLayerCollision(9, 8));
    // One second of free fall is about 4.9 units, so the ball ends near y = -3.9, whereas a
    // landing would hold it at 0.5.
    steps(50);
    EXPECT_LT(ball->transform()->position().y, -1.0f) << "fell through";
    physics().ignoreLayerCollision(8, 9, false);
    EXPECT_TRUE(physics().layersCollide(8, 9));
}

// The engine picks up the layer file when it is constructed, so the one made by SetUp is dropped,
// the file written, and a second engine built on the same directory. The unit and the rock differ
// only in layer and in x, so the rock shows that the ground itself still works.
TEST_F(ContactTest, TheLayerFileSwitchesPairsOffForTheWholeWorld) {
    engine.reset();
    dir.write("Data/layers.json",
              R"({"layers": {"8": "Ground", "11": "Unit"}, "ignoreCollisions": [["Unit", "Ground"]]})");
    engine = std::make_unique<Engine>(dir.path());
    EXPECT_TRUE(physics().getIgnoreLayerCollision(8, 11));
    EXPECT_TRUE(physics().layersCollide(8, 8));
    box("ground", {0, -0.5f, 0}, {10, 1, 10}, 8);
    auto* unit = sphere("unit", {-2, 1, 0}, 0.5f, 11);
    auto* rock = sphere("rock", {2, 1, 0}, 0.5f, 0);
    unit->sceneObject()->addComponent<Rigidbody>();
    rock->sceneObject()->addComponent<Rigidbody>();
    steps(50);
    EXPECT_LT(unit->transform()->position().y, -1.0f) << "the unit layer passes through the ground";
    EXPECT_NEAR(rock->transform()->position().y, 0.5f, 0.05f) << "other layers still land";
}

TEST_F(ContactTest, GravityComesFromTheSettingAndCanBeChanged) {
    // Reset first: assigning directly would construct the new engine while the old one was still
    // alive.
    engine.reset();
    Settings settings;
    settings.set("physics_gravity", "0,-2,0");
    engine = std::make_unique<Engine>(dir.path(), settings);
    EXPECT_EQ(physics().gravity(), (Vector3{0, -2, 0}));
    auto* ball = sphere("ball", {0, 10, 0}, 0.5f);
    ball->sceneObject()->addComponent<Rigidbody>();
    steps(50);  // one second: 1 unit down at 2 per second squared
    // Half of 2 times one second squared is 1 unit, from 10 down to 9. The tolerance leaves room
    // for the error of integrating in steps.
    EXPECT_NEAR(ball->transform()->position().y, 9.0f, 0.05f);
    physics().setGravity({0, 0, 0});
    float y = ball->transform()->position().y;
    // Removing gravity does not remove the speed already gained. At about 2 units per second the
    // ball would drift another 0.4 in the 10 steps.
    ball->attachedRigidbody()->setVelocity({});
    steps(10);
    EXPECT_NEAR(ball->transform()->position().y, y, 1e-3f);
}

// The ball is destroyed from inside the enter callback, while the step is still delivering reports
// for that pair. The destroyer is added before the log so that it receives the enter first; in the
// other order the log would also hold "enter ball".
TEST_F(ContactTest, AReceiverThatDestroysTheOtherObjectEndsTheReportsSafely) {
    box("ground", {0, -0.5f, 0}, {10, 1, 10});
    auto* ball = sphere("ball", {0, 1, 0}, 0.5f);
    ball->sceneObject()->addComponent<Rigidbody>();
    struct Destroyer : Component, PhysicsMessages {
        FERN_OBJECT(Destroyer, Component)
        void onCollisionEnter(const Collision& c) override {
            c.gameObject->world().destroyImmediate(c.gameObject.get());
        }
    };
    SceneObject::find("ground")->addComponent<Destroyer>();
    auto* groundLog = SceneObject::find("ground")->addComponent<ContactLog>();
    steps(50);
    EXPECT_EQ(SceneObject::find("ball"), nullptr);
    EXPECT_EQ((std::vector<std::string>{"exit (gone)"}), groundLog->events)
        << "the begin went to the destroyer first; the pair's end still comes, without the ball";
}

// A touching pair ends when one side leaves the world in any way; the side that remains hears of it at the
// next step, with the other object while it still exists.
TEST_F(ContactTest, DestroyingOrDisablingATouchingColliderReportsTheEndToTheOtherSide) {
    enum class Leave { DestroyObject, DestroyCollider, DisableCollider, DeactivateObject };
    struct Case {
        Leave leave;
        bool trigger;
        const char* expected;
    };
    // Only destroying the whole object loses its name. With the collider destroyed or disabled, or
    // the object inactive, the object still exists and the report can name it.
    const Case cases[] = {
        {Leave::DestroyObject, false, "exit (gone)"},
        {Leave::DestroyCollider, false, "exit ball"},
        {Leave::DisableCollider, false, "exit ball"},
        {Leave::DeactivateObject, false, "exit ball"},
        {Leave::DestroyObject, true, "trigger exit (gone)"},
        {Leave::DisableCollider, true, "trigger exit ball"},
    };
    for (const Case& c : cases) {
        auto* ground = box("ground", {0, -0.5f, 0}, {10, 1, 10});
        ground->setIsTrigger(c.trigger);
        auto* groundLog = ground->sceneObject()->addComponent<ContactLog>();
        // The solid case places the ball exactly resting, its centre one radius above the top
        // face. The trigger case sinks the centre to y = 0 so the shapes overlap, and turns
        // gravity off so the ball does not fall out before it is removed.
        auto* ball = sphere("ball", {0, c.trigger ? 0.0f : 0.5f, 0}, 0.5f);
        ball->sceneObject()->addComponent<Rigidbody>()->setUseGravity(!c.trigger);
        steps(5);
        ASSERT_FALSE(groundLog->events.empty());
        ASSERT_EQ(groundLog->events.back(), c.trigger ? "trigger stay ball" : "stay ball");
        switch (c.leave) {
            case Leave::DestroyObject:
                engine->world().destroy(ball->sceneObject());
                break;
            case Leave::DestroyCollider:
                engine->world().destroy(ball);
                break;
            case Leave::DisableCollider:
                ball->setEnabled(false);
                break;
            case Leave::DeactivateObject:
                ball->sceneObject()->setActive(false);
                break;
        }
        // Three steps rather than one, so that the count below would also catch an end that is
        // reported again on a later step.
        steps(3);
        EXPECT_EQ(groundLog->events.back(), c.expected)
            << static_cast<int>(c.leave) << " trigger " << c.trigger;
        EXPECT_EQ(std::count(groundLog->events.begin(), groundLog->events.end(), c.expected), 1);
        // Each case reuses the names and places of the last, so the world is emptied and stepped
        // once before the next one begins.
        engine->world().destroyAll();
        steps(1);
    }
}

}  // namespace
}  // namespace fern::test
