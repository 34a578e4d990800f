/*
 * Checks the geometry helpers directly from C++: the random generator, the sort, the conversions
 * between world, screen and UI, the target holder and the component that keeps a direction. The
 * first two need no engine and run as plain tests. The others share a fixture that builds an
 * engine with a 1000 x 500 screen and a render system on a null device, so pixel results can be
 * worked out by hand. Components that act once a frame show their effect only after engine->step.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "engine/core/Engine.h"
#include "engine/core/RectTransform.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Transform.h"
#include "engine/core/World.h"
#include "engine/render/Camera.h"
#include "engine/render/NullDevice.h"
#include "engine/render/RenderSystem.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/UiComponents.h"
#include "host/geometry/CxRandom.h"
#include "host/geometry/CxSort.h"
#include "host/geometry/CxTransfromUtils.h"
#include "host/geometry/GeometryComponents.h"
#include "host/geometry/TargetHolder.h"
#include "support/LogCapture.h"
#include "support/TempDir.h"

namespace fern::host::test {
namespace {

// Compares each component within 0.001, since camera and rotation maths leave rounding errors. The
// label tells apart several calls in one test.
void expectVector(Vector3 actual, Vector3 expected, const std::string& what) {
    EXPECT_NEAR(actual.x, expected.x, 1e-3f) << what;
    EXPECT_NEAR(actual.y, expected.y, 1e-3f) << what;
    EXPECT_NEAR(actual.z, expected.z, 1e-3f) << what;
}

// The generator's values for seeds 1 and 42, from the recurrence worked out apart (Python):
// seed = seed * 1103515245 + 12345 mod 2^32, value = seed / 65536 mod 32768.
TEST(CxRandom, EqualSeedsGiveTheSampleGeneratorsSequence) {
    CxRandom random;
    EXPECT_GE(random.m_seed, 0);
    EXPECT_LT(random.m_seed, 1000) << "seeded with the milliseconds of the time";
    random.StartRandom(1);
    std::vector<int32_t> values;
    for (int i = 0; i < 5; ++i)
        values.push_back(random.Next());
    // The first value traced: 1 * 1103515245 + 12345 = 1103527590, and 1103527590 / 65536 = 16838
    // in whole numbers, already below 32768.
    EXPECT_EQ(values, (std::vector<int32_t>{16838, 5758, 10113, 17515, 31051}));
    random.StartRandom(1);
    random.Next();
    // m_seed keeps the whole 32-bit state, not the value Next returned. Reseeding first makes this
    // the state after exactly one step.
    EXPECT_EQ(random.m_seed, 1103527590);

    random.StartRandom(42);  // values 19081, 17033, 15269, 25461
    EXPECT_EQ(random.range(1, 6), 2);
    EXPECT_EQ(random.range(1, 6), 6);
    // The float overload scales the value by 1 / 32768: -1 + 3 * 15269 / 32768 = 0.3979187.
    EXPECT_FLOAT_EQ(random.range(-1.0f, 2.0f), 0.3979187f);
    EXPECT_EQ(random.range(7, 7), 7);
    EXPECT_EQ(random.range(5, 1), 5) << "an empty range gives its minimum";
}

TEST(CxSort, AStableMergeSortWithTheCallersOrder) {
    // The letters record the starting order, so the result shows whether equal keys kept their
    // places.
    std::vector<std::pair<int, char>> items = {{3, 'a'}, {1, 'b'}, {3, 'c'}, {2, 'd'},
                                               {1, 'e'}, {3, 'f'}, {0, 'g'}};
    // The comparison returns true when a belongs after b, the reverse of what std::sort expects.
    // Passing a less-than here would turn the order round.
    CxSort::Sort(items, [](const auto& a, const auto& b) { return a.first > b.first; });
    std::string order;
    for (const auto& item : items)
        order += item.second;
    // Sorted, the keys are 0 g, 1 b, 1 e, 2 d, 3 a, 3 c, 3 f.
    EXPECT_EQ(order, "gbedacf") << "ascending, equal keys in their first order";
    std::vector<int> none;
    CxSort::Sort(none, [](int a, int b) { return a > b; });
    EXPECT_TRUE(none.empty());
}

// Gives each test a fresh engine, render system and set of registered components. The screen size
// is fixed through the settings before the engine is built, because the expected pixel positions
// depend on it.
class HelpersTest : public ::testing::Test {
protected:
    void SetUp() override {
        Settings settings;
        settings.set("screen_width", "1000");
        settings.set("screen_height", "500");
        engine = std::make_unique<Engine>(dir.path(), settings);
        render = std::make_unique<RenderSystem>(*engine, std::make_unique<NullDevice>());
        registerUiComponents();
        registerGeometryComponents();
    }
    void TearDown() override {
        // The render system was built on the engine, so it has to go first.
        render.reset();
        engine.reset();
    }

    // An orthographic camera at `position` looking along +z, 10 units of view height (50 pixels a unit).
    Camera* camera(const char* name, Vector3 position) {
        SceneObject* object = SceneObject::create(name);
        object->transform()->setPosition(position);
        Camera* c = object->addComponent<Camera>();
        c->setOrthographic(true);
        // The orthographic size is half the view height: 5 makes 10 units over 500 pixels.
        c->setOrthographicSize(5);
        return c;
    }

    // Members are destroyed in reverse order, so the log and the directory outlast the engine that
    // uses them.
    fern::test::LogCapture log;
    fern::test::TempDir dir;
    std::unique_ptr<Engine> engine;
    std::unique_ptr<RenderSystem> render;
};

TEST_F(HelpersTest, TheSharedInstanceLivesOnItsOwnPersistentObject) {
    // Nothing has made the component yet, so this first call must create both the object and its
    // component.
    CxTransfromUtils* utils = CxTransfromUtils::Instance();
    ASSERT_TRUE(utils);
    EXPECT_EQ(utils->sceneObject()->name(), "CxTransfromUtils");
    EXPECT_TRUE(utils->sceneObject()->isPersistent());
    EXPECT_EQ(CxTransfromUtils::Instance(), utils);
    SceneObject* second = SceneObject::create("second");
    second->addComponent<CxTransfromUtils>();
    // The duplicate is marked destroyed as soon as the component is added, with no step in
    // between.
    EXPECT_TRUE(second->isDestroyed()) << "a second copy removes its own object";
    engine->world().destroy(utils->sceneObject());
    engine->step(0.1);
    CxTransfromUtils* again = CxTransfromUtils::Instance();
    ASSERT_TRUE(again);
    // After the first holder is gone, Instance must supply a usable one again. The pointers are
    // not compared, because a new object may be given the old one's address.
    EXPECT_NE(again->sceneObject()->instanceId(), 0);
}

TEST_F(HelpersTest, WorldScreenAndUiConversionsGoThroughTheCameras) {
    CxTransfromUtils* utils = CxTransfromUtils::Instance();
    expectVector(utils->WorldToScreen({2, 1, 0}), {0, 0, 0}, "no world camera");
    utils->SetWorldCamera(camera("MapCamera", {0, 0, -10}));
    // 50 pixels a unit from the screen's centre (500, 250); depth 10 in front of the camera.
    expectVector(utils->WorldToScreen({2, 1, 0}), {600, 300, 10}, "world to screen");
    // x = 500 - 4 * 50 = 300, y = 250 - 2 * 50 = 150, and the depth is 5 - (-10) = 15.
    expectVector(utils->WorldToScreen({-4, -2, 5}), {300, 150, 15}, "world to screen");

    // A camera canvas seen by a UI camera elsewhere in the world, with a panel 100 right and 50 up of its
    // centre (canvas units are pixels).
    Camera* uiCamera = camera("UICamera", {100, 0, -10});
    SceneObject* canvasObject = SceneObject::create("Canvas", true);
    Canvas* canvas = canvasObject->addComponent<Canvas>();
    canvas->setRenderMode(RenderMode::ScreenSpaceCamera);
    canvas->setWorldCamera(uiCamera);
    canvas->setPlaneDistance(10);
    SceneObject* panel = SceneObject::create("Panel", true);
    panel->transform()->setParent(canvasObject->transform(), false);
    RectTransform* rt = panel->rectTransform();
    rt->setSizeDelta({200, 100});
    rt->setAnchoredPosition({100, 50});
    utils->SetUICamera(uiCamera);
    EXPECT_EQ(utils->UICamera(), uiCamera);

    // The panel's centre is at screen (500 + 100, 250 + 50) = (600, 300), so that point is the
    // origin of its local coordinates.
    const Vector2 centre = utils->ScreenToUI(rt, {600, 300});
    EXPECT_NEAR(centre.x, 0, 1e-3f);
    EXPECT_NEAR(centre.y, 0, 1e-3f);
    // Local coordinates are offsets from the panel's centre: (650 - 600, 310 - 300) = (50, 10).
    const Vector2 off = utils->ScreenToUI(rt, {650, 310});
    EXPECT_NEAR(off.x, 50, 1e-3f);
    EXPECT_NEAR(off.y, 10, 1e-3f);
    // This goes through both cameras: the world camera gives the screen point, then the UI camera
    // gives the offset from (600, 300), which is (50, -50).
    const Vector2 fromWorld = utils->WorldToUI(rt, {3, 0, 0});  // screen (650, 250)
    EXPECT_NEAR(fromWorld.x, 50, 1e-3f);
    EXPECT_NEAR(fromWorld.y, -50, 1e-3f);
    // A null rectangle gives a zero vector.
    const Vector2 none = utils->ScreenToUI(nullptr, {650, 310});
    EXPECT_EQ(none.x, 0.0f);

    // Without a UI camera the rectangle is taken as an overlay canvas's.
    canvas->setWorldCamera(nullptr);
    utils->SetUICamera(nullptr);
    const Vector2 overlay = utils->ScreenToUI(rt, {650, 310});
    EXPECT_NEAR(overlay.x, 50, 1e-3f);
    EXPECT_NEAR(overlay.y, 10, 1e-3f);
}

TEST_F(HelpersTest, TargetHolderShowsOneOfItsTargets) {
    SceneObject* holderObject = SceneObject::create("Holder");
    auto* holder = holderObject->addComponent<TargetHolder>();
    std::vector<SceneObject*> objects;
    for (const char* name : {"a", "b", "c"}) {
        objects.push_back(SceneObject::create(name));
        holder->ObjectTargets.push_back(objects.back());
        holder->TransTargets.push_back(objects.back()->transform());
    }
    // From here the two lists differ: ObjectTargets is a, null, b, c while TransTargets stays a,
    // b, c. Index 2 therefore means b in the first and c in the second.
    holder->ObjectTargets.insert(holder->ObjectTargets.begin() + 1, nullptr);  // an absent entry is skipped
    EXPECT_EQ(holder->GetObject(0), objects[0]);
    // An absent entry and an index outside the list, negative ones included, both give null.
    EXPECT_EQ(holder->GetObject(1), nullptr);
    EXPECT_EQ(holder->GetObject(5), nullptr);
    EXPECT_EQ(holder->GetObject(-1), nullptr);
    EXPECT_EQ(holder->GetTrans(2), objects[2]->transform());
    holder->ShowObject(2);
    EXPECT_FALSE(objects[0]->activeSelf());
    EXPECT_TRUE(objects[1]->activeSelf()) << "position 2 of ObjectTargets is b";
    EXPECT_FALSE(objects[2]->activeSelf());
    // ShowTarget indexes TransTargets, where 0 is a. It must switch a back on as well as hide b.
    holder->ShowTarget(0);
    EXPECT_TRUE(objects[0]->activeSelf());
    EXPECT_FALSE(objects[1]->activeSelf());
    holder->ShowTarget(7);
    EXPECT_FALSE(objects[0]->activeSelf()) << "out of range hides all";
}

TEST_F(HelpersTest, CxRKeepFacesItsWorldDirectionWhateverItsParentDoes) {
    SceneObject* parent = SceneObject::create("Parent");
    SceneObject* child = SceneObject::create("Child");
    child->transform()->setParent(parent->transform());
    auto* keep = child->addComponent<CxRKeep>();
    // The offset is a direction in world space, not relative to the parent.
    keep->TargetOffset = {1, 0, 0};
    parent->transform()->setEulerAngles({0, 135, 20});
    // The component turns the child during the step, so the check has to come after it.
    engine->step(0.1);
    expectVector(child->transform()->forward(), {1, 0, 0}, "faces +x");
    // A second, different parent rotation shows that the child's rotation is worked out again and
    // not just set once.
    parent->transform()->setEulerAngles({40, -60, 0});
    engine->step(0.1);
    expectVector(child->transform()->forward(), {1, 0, 0}, "still +x");
}

}  // namespace
}  // namespace fern::host::test
