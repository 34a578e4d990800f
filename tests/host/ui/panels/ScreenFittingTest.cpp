/*
 * Checks the components that fit panels to the screen: sorting orders, canvas scaling, camera
 * placement and edge-bound objects. The sorting tests build small object trees and compare orders
 * before and after a shift, which is taken from the nearest canvas above or, failing that, from
 * the manager's top order. The manager comes into being when a test first calls for it, so the
 * place of that call decides which of the two cases runs. The edge tests pair a bound with a
 * keeper, whose rectangle says how far the bound has to move.
 */
#include <gtest/gtest.h>

#include "PanelTestSupport.h"
#include "engine/render/Camera.h"
#include "engine/render/Renderer.h"
#include "engine/ui/CanvasScaler.h"
#include "host/ui/AutioCanvasScale.h"
#include "host/ui/BoundScreen.h"
#include "host/ui/CameraRePos.h"
#include "host/ui/CanvasSortingOrder.h"
#include "host/ui/SPRenderOrder.h"
#include "host/ui/keepSize.h"

namespace fern::host::test {
namespace {

class ScreenFittingTest : public PanelTest {
protected:
    // Without a parent the object stays at the root. With one, the local values are kept on
    // attaching, so a new child starts at its parent's origin.
    SceneObject* child(const char* name, SceneObject* parent, bool ui = true) {
        SceneObject* o = SceneObject::create(name, ui);
        if (parent) o->transform()->setParent(parent->transform(), false);
        return o;
    }
    Renderer* sprite(const char* name, SceneObject* parent, int order) {
        auto* r = child(name, parent, false)->addComponent<SpriteRenderer>();
        r->setSortingOrder(order);
        return r;
    }
    // The override flag matters to the code under test: canvases that don't override follow their
    // parent, and the forced shifts skip them.
    Canvas* canvas(SceneObject* o, int order, bool overrideSorting = false) {
        auto* c = o->addComponent<Canvas>();
        c->setSortingOrder(order);
        c->setOverrideSorting(overrideSorting);
        return c;
    }
};

// Orders near zero count as relative and get the canvas order added, as in 5 + 300 = 305 and -20 +
// 300 = 280. An order of 100 counts as absolute and stays. Inactive children are shifted too,
// since they may be shown later, after the component has finished.
TEST_F(ScreenFittingTest, EffectsShiftRelativeOrdersIntoTheirCanvas) {
    SceneObject* panel = child("Panel", nullptr);
    canvas(panel, 300);
    SceneObject* effect = child("Effect", panel, false);
    Renderer* a = sprite("A", effect, 0);
    Renderer* b = sprite("B", effect, 5);
    Renderer* absolute = sprite("C", effect, 100);
    Renderer* edge = sprite("D", effect, -20);
    SceneObject* hidden = child("Hidden", effect, false);
    Renderer* inactive = sprite("E", hidden, 20);
    hidden->setActive(false);
    auto* order = effect->addComponent<SPRenderOrder>();
    step();
    EXPECT_EQ(a->sortingOrder(), 300);
    EXPECT_EQ(b->sortingOrder(), 305);
    EXPECT_EQ(absolute->sortingOrder(), 100) << "outside the relative window";
    EXPECT_EQ(edge->sortingOrder(), 280);
    EXPECT_EQ(inactive->sortingOrder(), 320);
    EXPECT_FALSE(order->enabled()) << "runs once";
    // A second frame must not add the canvas order again, or B would end at 605.
    step();
    EXPECT_EQ(b->sortingOrder(), 305);
}

TEST_F(ScreenFittingTest, EffectsOutsideAnyCanvasGoAboveAllLayersOnlyWithAManager) {
    SceneObject* loose = child("Loose", nullptr, false);
    Renderer* r = sprite("R", loose, 3);
    loose->addComponent<SPRenderOrder>();
    step();
    EXPECT_EQ(r->sortingOrder(), 3) << "no manager: nothing to go by";

    // From here on a manager exists, and its default top order of 10000 stands in for the missing
    // canvas: 10000 + 3 = 10003.
    manager();
    SceneObject* other = child("Other", nullptr, false);
    Renderer* s = sprite("S", other, 3);
    other->addComponent<SPRenderOrder>();
    step();
    EXPECT_EQ(s->sortingOrder(), 10003);
}

// The search begins one level up, so a canvas can ask for its base without finding itself. The
// leaf skips its own 7, passes Mid, which has no canvas, and stops at the panel's 1200. With
// nothing above, or with a null object, the base is 0.
TEST_F(ScreenFittingTest, CanvasBaseOrderStartsAtTheParent) {
    SceneObject* panel = child("Panel", nullptr);
    canvas(panel, 1200);
    SceneObject* mid = child("Mid", panel);
    SceneObject* leaf = child("Leaf", mid);
    canvas(leaf, 7);
    EXPECT_EQ(SPRenderOrder::GetCanvasBaseOrder(leaf), 1200) << "its own canvas does not count";
    EXPECT_EQ(SPRenderOrder::GetCanvasBaseOrder(mid), 1200);
    EXPECT_EQ(SPRenderOrder::GetCanvasBaseOrder(panel), 0);
    EXPECT_EQ(SPRenderOrder::GetCanvasBaseOrder(nullptr), 0);
}

TEST_F(ScreenFittingTest, ForceCanvasTopAddsACanvasAboveAllLayers) {
    // With a distance of 30 the manager's top order becomes 300, which keeps the expected sums
    // small.
    manager()->m_LayerSortOrderDistance = 30;
    SceneObject* fx = child("Fx", nullptr);
    Renderer* r = sprite("R", fx, 4);
    SceneObject* inner = child("Inner", fx);
    Canvas* overriding = canvas(inner, 2, true);
    Canvas* following = canvas(child("Follow", fx), 9, false);
    // The result is the highest order handed out: the added canvas gets 300, the overriding one
    // 300 + 2 and the sprite 300 + 4, so it is 304. A caller can stack the next thing above that.
    const int highest = SPRenderOrder::ForceCanvasTop(fx->transform());
    EXPECT_EQ(r->sortingOrder(), 304);
    EXPECT_EQ(overriding->ownSortingOrder(), 302);
    EXPECT_EQ(following->ownSortingOrder(), 9) << "canvases that follow their parent are left alone";
    Canvas* added = fx->getComponent<Canvas>();
    ASSERT_NE(added, nullptr);
    EXPECT_TRUE(added->overrideSorting());
    EXPECT_EQ(added->ownSortingOrder(), 300);
    EXPECT_EQ(highest, 304);

    SceneObject* empty = child("Empty", nullptr);
    EXPECT_EQ(SPRenderOrder::ForceCanvasTop(empty->transform()), 300) << "at least the top order";
}

// Forcing adds the offset and recovering subtracts it, with no record of the old orders. The
// caller must therefore pass the same offset both times: 4 becomes 54 and then 4 again, and the
// hidden -7 becomes 43 and then -7.
TEST_F(ScreenFittingTest, ForceAndRecoverRenderOrderRoundTrip) {
    SceneObject* fx = child("Fx", nullptr);
    Renderer* r = sprite("R", fx, 4);
    SceneObject* hidden = child("Hidden", fx, false);
    Renderer* h = sprite("H", hidden, -7);
    hidden->setActive(false);
    Canvas* overriding = canvas(child("Inner", fx), 2, true);
    Canvas* following = canvas(child("Follow", fx), 9, false);
    SPRenderOrder::ForceRenderOrder(fx, 50);
    EXPECT_EQ(r->sortingOrder(), 54);
    EXPECT_EQ(h->sortingOrder(), 43);
    EXPECT_EQ(overriding->ownSortingOrder(), 52);
    EXPECT_EQ(following->ownSortingOrder(), 9);
    SPRenderOrder::RecoverRenderOrder(fx, 50);
    EXPECT_EQ(r->sortingOrder(), 4);
    EXPECT_EQ(h->sortingOrder(), -7);
    EXPECT_EQ(overriding->ownSortingOrder(), 2);
    SPRenderOrder::ForceRenderOrder(nullptr, 50);  // nothing to do
}

// Nested canvases follow the same rule as effect renderers: a small order is relative and joins
// the panel, 2 + 3000 = 3002, while 500 is taken as absolute. The component disables itself after
// its one run.
TEST_F(ScreenFittingTest, NestedCanvasesJoinTheirPanelsOrder) {
    SceneObject* panel = child("Panel", nullptr);
    canvas(panel, 3000);
    SceneObject* list = child("List", panel);
    Canvas* relative = canvas(list, 2, true);
    auto* sorting = list->addComponent<CanvasSortingOrder>();
    SceneObject* popup = child("Popup", panel);
    Canvas* absolute = canvas(popup, 500, true);
    popup->addComponent<CanvasSortingOrder>();
    step();
    EXPECT_EQ(relative->ownSortingOrder(), 3002);
    EXPECT_EQ(absolute->ownSortingOrder(), 500);
    EXPECT_FALSE(sorting->enabled());

    manager();
    SceneObject* lone = child("Lone", nullptr);
    Canvas* top = canvas(lone, -1);
    lone->addComponent<CanvasSortingOrder>();
    step();
    // A negative relative order sinks below the base: 10000 - 1 = 9999.
    EXPECT_EQ(top->ownSortingOrder(), 9999) << "no canvas above: the manager's top order";
}

// A screen size and the match value expected for it, where 0 scales the canvas by width and 1 by
// height.
struct ScreenCase {
    int width, height;
    float match;
};

class CanvasScaleTest : public ScreenFittingTest, public ::testing::WithParamInterface<ScreenCase> {};

// The match value depends on height divided by width: above 1.85 the width decides, otherwise the
// height does. The resolution is set before the component is added, because the scaler is set up
// right then and no step follows.
TEST_P(CanvasScaleTest, TallScreensMatchTheWidth) {
    engine->screen().setResolution(GetParam().width, GetParam().height);
    SceneObject* o = child("Canvas", nullptr);
    auto* fit = o->addComponent<AutioCanvasScale>();
    ASSERT_NE(fit->canvas(), nullptr);
    CanvasScaler* scaler = fit->canvasScaler();
    ASSERT_NE(scaler, nullptr);
    EXPECT_EQ(o->getComponent<CanvasScaler>(), scaler);
    EXPECT_EQ(scaler->uiScaleMode(), CanvasScaler::ScaleMode::ScaleWithScreenSize);
    EXPECT_EQ(scaler->referenceResolution(), Vector2(1080, 1920));
    EXPECT_FLOAT_EQ(scaler->matchWidthOrHeight(), GetParam().match);

    Camera* camera = manager()->uiCamera();
    // The plane distance and sorting order are passed straight through to the canvas, which is
    // also tied to the manager's UI camera.
    fit->InitCanvas(manager(), 40, 2100);
    EXPECT_EQ(fit->canvas()->renderMode(), RenderMode::ScreenSpaceCamera);
    EXPECT_EQ(fit->canvas()->worldCamera(), camera);
    EXPECT_FLOAT_EQ(fit->canvas()->planeDistance(), 40);
    EXPECT_EQ(fit->canvas()->sortingOrder(), 2100);
}

INSTANTIATE_TEST_SUITE_P(Screens, CanvasScaleTest,
                         ::testing::Values(ScreenCase{1080, 2400, 0.0f},  // 2.22: the width decides
                                           ScreenCase{1080, 1920, 1.0f},  // 1.78: the height decides
                                           ScreenCase{1000, 1850, 1.0f},  // exactly 1.85 is not above
                                           ScreenCase{1920, 1080, 1.0f}));

// Missing parts are added, but parts already on the object are adopted. A second canvas on the
// same object would leave it unclear which one the fitted values apply to.
TEST_F(ScreenFittingTest, AnExistingCanvasAndScalerAreKept) {
    SceneObject* o = child("Canvas", nullptr);
    Canvas* own = o->addComponent<Canvas>();
    auto* scaler = o->addComponent<CanvasScaler>();
    auto* fit = o->addComponent<AutioCanvasScale>();
    EXPECT_EQ(fit->canvas(), own);
    EXPECT_EQ(fit->canvasScaler(), scaler);
    EXPECT_EQ(o->getComponents(Canvas::staticType()).size(), 1u);
}

// The height follows from the pitch and the distance behind the target: y = -z * tan(pitch). At 45
// degrees and z = -50 that gives 50, and the view ray meets the ground at z = 0. At 30 degrees and
// z = -20 the height is about 11.55, with the same ground line.
TEST_F(ScreenFittingTest, CameraRePosKeepsTheGroundPointForItsPitch) {
    SceneObject* o = child("Cam", nullptr, false);
    o->addComponent<Camera>();
    o->transform()->setLocalEulerAngles({45, 0, 0});
    auto* repos = o->addComponent<CameraRePos>();
    repos->FreshPos();
    Vector3 p = o->transform()->localPosition();
    EXPECT_NEAR(p.x, 0, 1e-4);
    EXPECT_NEAR(p.y, 50, 1e-3);
    EXPECT_NEAR(p.z, -50, 1e-4);

    repos->posX = 3;
    repos->posZ = -20;
    o->transform()->setLocalEulerAngles({30, 0, 0});
    repos->FreshPos();
    p = o->transform()->localPosition();
    EXPECT_NEAR(p.x, 3, 1e-4);
    EXPECT_NEAR(p.y, 20 * std::tan(30 * 3.14159265f / 180), 1e-3);
    EXPECT_NEAR(p.z, -20, 1e-4);
}

class BoundScreenTest : public ScreenFittingTest {
protected:
    // A keeper pinned at the screen's centre without scaling (it handles no edge), placed by hand.
    Game::keepSize* keeper(SceneObject* o, Game::keepType scale, Game::posKeep pos, Vector2 lt, Vector2 rb) {
        auto* ks = o->addComponent<Game::keepSize>();
        ks->m_scaleType = scale;
        ks->m_pos = pos;
        // Writing the corners by hand holds only while no frame runs, since a keeper works out its
        // own rectangle when it places itself. Tests that use this helper therefore call Excute
        // directly and never step.
        ks->m_lt = lt;
        ks->m_rb = rb;
        return ks;
    }
    // The position is set in world space after attaching, so the parent's placement doesn't shift
    // the starting point.
    BoundScreen* bound(SceneObject* parent, int type, Vector3 position) {
        SceneObject* o = child("Bound", parent);
        o->transform()->setPosition(position);
        auto* b = o->addComponent<BoundScreen>();
        b->m_boundType = type;
        return b;
    }
};

TEST_F(BoundScreenTest, EachEdgeMovesByTheKeepersDistanceFromTheScreenEdge) {
    // Screen 1080 x 1920; the keeper's rectangle spans x 100..900 and y 1500..300.
    SceneObject* root = child("Root", nullptr);
    auto* ks = keeper(root, Game::keepType::NORMAL, Game::posKeep::NORMAL, {100, 1500}, {900, 300});
    // The shift is the gap between the keeper's edge and the screen's edge. Left moves by 0 - 100,
    // right by 1080 - 900 = 180, up by 1920 - 1500 = 420 and down by 0 - 300. Two edges combined
    // match none of the single cases, so that bound is marked as processed but stays where it is.
    struct Case {
        int type;
        Vector3 expected;
    } cases[] = {{BoundScreen::Bound_Left, {400, 600, 0}},  {BoundScreen::Bound_Right, {680, 600, 0}},
                 {BoundScreen::Bound_Up, {500, 1020, 0}},   {BoundScreen::Bound_Down, {500, 300, 0}},
                 {BoundScreen::Bound_Left | BoundScreen::Bound_Up, {500, 600, 0}}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.type);
        BoundScreen* b = bound(root, c.type, {500, 600, 0});
        b->Excute(ks);
        EXPECT_TRUE(b->process);
        Vector3 p = b->transform()->position();
        EXPECT_NEAR(p.x, c.expected.x, 1e-3);
        EXPECT_NEAR(p.y, c.expected.y, 1e-3);
        // If the process flag didn't stop the second call, the left bound would move another 100
        // and end at 300.
        b->Excute(ks);  // once only
        EXPECT_NEAR(b->transform()->position().x, c.expected.x, 1e-3);
    }
}

// An edge that the keeper already stretches or pins has no gap to make up, so a bound on it is
// ignored and its process flag stays false. The same goes for a bound without an edge or without a
// keeper.
TEST_F(BoundScreenTest, EdgesTheKeeperHandlesOrNoKeeperLeaveItAlone) {
    SceneObject* root = child("Root", nullptr);
    auto* ks = keeper(root, Game::keepType::WIDTH, Game::posKeep::MIDDLE_TOP, {0, 1920}, {1080, 1000});
    BoundScreen* left = bound(root, BoundScreen::Bound_Left, {500, 600, 0});
    left->Excute(ks);  // WIDTH stretches left and right
    BoundScreen* up = bound(root, BoundScreen::Bound_Up, {500, 600, 0});
    up->Excute(ks);  // MIDDLE_TOP pins the top
    BoundScreen* none = bound(root, BoundScreen::Bound_None, {500, 600, 0});
    none->Excute(ks);
    BoundScreen* orphan = bound(root, BoundScreen::Bound_Down, {500, 600, 0});
    orphan->Excute(nullptr);
    for (BoundScreen* b : {left, up, none, orphan}) {
        EXPECT_FALSE(b->process);
        EXPECT_EQ(b->transform()->position(), Vector3(500, 600, 0));
    }
    // The bottom is the edge this keeper leaves free, so the bound moves down by the rectangle's
    // lower edge: 600 - 1000 = -400.
    BoundScreen* down = bound(root, BoundScreen::Bound_Down, {500, 600, 0});
    down->Excute(ks);
    EXPECT_TRUE(down->process);
    EXPECT_NEAR(down->transform()->position().y, -400, 1e-3);
}

// Covers both start orders. A bound that exists when the keeper runs is placed by it, and one
// created afterwards looks up the hierarchy for a keeper that has already been processed.
TEST_F(BoundScreenTest, TheKeeperPlacesItsBoundsWhenItPlacesItself) {
    SceneObject* root = child("Root", nullptr);
    root->rectTransform()->setSizeDelta({1280, 720});
    auto* ks = root->addComponent<Game::keepSize>();
    ks->m_scaleType = Game::keepType::NORMAL;
    ks->m_pos = Game::posKeep::LEFT_BOTTOM;  // at scale 1: x 0..1280, y 720..0
    BoundScreen* right = bound(root, BoundScreen::Bound_Right, {0, 0, 0});
    step();
    EXPECT_TRUE(ks->Processed());
    EXPECT_TRUE(right->process) << "placed by the keeper";

    // One that starts later finds the processed keeper above it.
    BoundScreen* late = bound(root, BoundScreen::Bound_Up, {0, 0, 0});
    const Vector3 before = late->transform()->position();
    step();
    EXPECT_TRUE(late->process);
    EXPECT_EQ(late->m_parentKS.get(), ks);
    // The keeper's top lies at 720 on a screen 1920 high, so the late bound rises by 1200.
    EXPECT_NEAR(late->transform()->position().y, before.y - 720 + 1920, 1e-3);
}

}  // namespace
}  // namespace fern::host::test
