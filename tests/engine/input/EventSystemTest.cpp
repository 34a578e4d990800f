#include <gtest/gtest.h>

#include <cmath>
#include <stdexcept>
#include <string>
#include <vector>

#include "InputTestSupport.h"
#include "engine/core/Log.h"
#include "support/LogCapture.h"
#include "engine/render/Camera.h"
#include "engine/ui/Button.h"
#include "engine/ui/GraphicRaycaster.h"
#include "engine/ui/Text.h"

namespace fern::test {
namespace {

class EventSystemTest : public InputTest {
protected:
    // A button with an image, centred at `position` on `parent` (the canvas by default), counting its clicks.
    Button* button(const char* name, int& clicks, Canvas* on = nullptr, Vector2 position = {},
                   Vector2 size = {200, 100}) {
        SceneObject* object = uiObject(name, (on ? on : canvas)->sceneObject(), size, position);
        object->addComponent<Image>();
        auto* b = object->addComponent<Button>();
        b->onClick().addListener([&clicks] { ++clicks; });
        return b;
    }
};

TEST_F(EventSystemTest, TheCanvasDrawnLastTakesThePress) {
    Canvas* low = overlayCanvas("Low");
    Canvas* high = overlayCanvas("High");
    int lowClicks = 0, highClicks = 0;
    button("Under", lowClicks, low);
    button("Over", highClicks, high);
    low->setSortingOrder(5);
    high->setSortingOrder(0);
    tap({500, 250});
    EXPECT_EQ(lowClicks, 1) << "the higher sorting order is in front, whatever the creation order";
    EXPECT_EQ(highClicks, 0);

    high->setSortingOrder(9);
    tap({500, 250});
    EXPECT_EQ(lowClicks, 1);
    EXPECT_EQ(highClicks, 1);
}

TEST_F(EventSystemTest, CanvasesSeenThroughTheUiCameraAreOrderedBySortingOrder) {
    // The game's layout: layer canvases drawn through one UI camera, panels nesting canvases of their own.
    SceneObject* camObject = SceneObject::create("UICamera");
    camObject->transform()->setPosition({0, 0, -100});
    Camera* camera = camObject->addComponent<Camera>();
    camera->setOrthographic(true);
    camera->setOrthographicSize(250);
    auto cameraCanvas = [&](const char* name, int order) {
        Canvas* c = overlayCanvas(name);
        c->setRenderMode(RenderMode::ScreenSpaceCamera);
        c->setWorldCamera(camera);
        c->setPlaneDistance(100);
        c->setSortingOrder(order);
        return c;
    };
    canvas->setEnabled(false);  // the fixture's overlay would cover everything
    Canvas* low = cameraCanvas("Low", 3);
    Canvas* high = cameraCanvas("High", 1);
    int lowClicks = 0, highClicks = 0, panelClicks = 0, overlayClicks = 0;
    button("LowButton", lowClicks, low);
    button("HighButton", highClicks, high);
    tap({500, 250});
    EXPECT_EQ(lowClicks, 1) << "3 draws over 1";

    high->setSortingOrder(7);
    tap({500, 250});
    EXPECT_EQ(highClicks, 1);

    // A panel's canvas nested in "High": with an order of its own below its parent's it falls behind the
    // parent's graphics; without overriding it goes with its parent's order and, nested deeper, over them.
    Canvas* panelCanvas = uiObject("Panel", high->sceneObject(), {1000, 500})->addComponent<Canvas>();
    panelCanvas->setOverrideSorting(true);
    panelCanvas->setSortingOrder(2);
    button("PanelButton", panelClicks, panelCanvas);
    tap({500, 250});
    EXPECT_EQ(highClicks, 2);
    EXPECT_EQ(panelClicks, 0);
    panelCanvas->setOverrideSorting(false);
    tap({500, 250});
    EXPECT_EQ(panelClicks, 1);
    EXPECT_EQ(highClicks, 2);
    // Its own order also places it between canvases that are not its parent.
    high->setSortingOrder(0);
    panelCanvas->setOverrideSorting(true);
    panelCanvas->setSortingOrder(5);
    tap({500, 250});
    EXPECT_EQ(panelClicks, 2);
    EXPECT_EQ(lowClicks, 1);

    // An overlay is in front of every camera canvas, whatever the orders.
    Canvas* overlay = overlayCanvas("Overlay");
    overlay->setSortingOrder(-5);
    button("OverlayButton", overlayClicks, overlay);
    tap({500, 250});
    EXPECT_EQ(overlayClicks, 1);
    EXPECT_EQ(lowClicks + highClicks + panelClicks, 5);
}

TEST_F(EventSystemTest, WithinACanvasTheLaterSiblingIsInFront) {
    int first = 0, second = 0;
    Button* a = button("First", first);
    button("Second", second);
    tap({500, 250});
    EXPECT_EQ(second, 1);
    EXPECT_EQ(first, 0);

    a->transform()->setSiblingIndex(1);
    tap({500, 250});
    EXPECT_EQ(first, 1);
    EXPECT_EQ(second, 1);
}

TEST_F(EventSystemTest, APressOnAChildReachesTheNearestHandlerAboveIt) {
    int clicks = 0;
    Button* ok = button("OK", clicks);
    // The label covers the button's left half; its Text is a graphic but no handler.
    auto* label = uiObject("Label", ok->sceneObject(), {100, 100}, {-50, 0})->addComponent<Text>();
    ASSERT_EQ(GraphicRaycaster::raycast({450, 250}).front(), label);
    tap({450, 250});
    EXPECT_EQ(clicks, 1);

    // A disabled handler is passed over on the way up.
    Recorder* outer = panel("Outer", nullptr, {400, 200});
    ok->transform()->setParent(outer->transform(), false);
    ok->setEnabled(false);
    tap({450, 250});
    EXPECT_EQ(clicks, 1);
    EXPECT_EQ(takeCalls(), (Calls{"Outer enter", "Outer down", "Outer up", "Outer click", "Outer exit"}));
}

TEST_F(EventSystemTest, EveryEnabledHandlerOfTheTargetObjectHearsTheEntry) {
    int clicks = 0;
    Button* ok = button("OK", clicks);
    // A press effect added after the button still sees the press and the click the button takes.
    auto* effect = ok->sceneObject()->addComponent<Recorder>();
    effect->calls = &calls;
    auto* disabled = ok->sceneObject()->addComponent<Recorder>();
    disabled->calls = &calls;
    disabled->setEnabled(false);
    tap({500, 250});
    EXPECT_EQ(clicks, 1);
    EXPECT_EQ(takeCalls(), (Calls{"OK enter", "OK down", "OK up", "OK click", "OK exit"}));

    // One handler destroying the other in the middle of a delivery: the destroyed one hears nothing more.
    auto* second = ok->sceneObject()->addComponent<Recorder>();
    second->calls = &calls;
    effect->react = [&](const std::string& entry, PointerEventData&) {
        if (entry == "down") engine->world().destroyImmediate(second);
    };
    tap({500, 250});
    EXPECT_EQ(clicks, 2);
    EXPECT_EQ(takeCalls(), (Calls{"OK enter", "OK enter", "OK down", "OK up", "OK click", "OK exit"}));
}

// A click listener that throws (a script's raising, say) is logged as an exception; the other handlers of the
// object still hear the event and the frame ends normally.
TEST_F(EventSystemTest, AHandlerThatThrowsIsLoggedAndTheOthersStillHear) {
    LogCapture log;
    int clicks = 0;
    Button* ok = button("OK", clicks);
    ok->onClick().addListener([] { throw std::runtime_error("the listener failed"); });
    auto* effect = ok->sceneObject()->addComponent<Recorder>();
    effect->calls = &calls;
    EXPECT_NO_THROW(tap({500, 250}));
    EXPECT_EQ(clicks, 1);
    EXPECT_EQ(takeCalls(), (Calls{"OK enter", "OK down", "OK up", "OK click", "OK exit"}));
    EXPECT_TRUE(log.contains("pointer event of Button threw: the listener failed"));
}

TEST_F(EventSystemTest, OnlyTheFrontMostGraphicCounts) {
    int clicks = 0;
    button("Behind", clicks);
    // A plain image over the button takes the pointer and has no handler: nothing is clicked.
    uiObject("Blocker", canvas->sceneObject(), {50, 50})->addComponent<Image>();
    tap({500, 250});
    EXPECT_EQ(clicks, 0);
    tap({580, 250});  // beside the blocker, still on the button
    EXPECT_EQ(clicks, 1);
}

TEST_F(EventSystemTest, AClickIsAPressAndAReleaseOverTheSameElement) {
    Recorder* a = panel("A", nullptr, {100, 100}, {-200, 0});
    panel("B", nullptr, {100, 100}, {200, 0});
    down({300, 250});
    EXPECT_EQ(takeCalls(), (Calls{"A enter", "A down"}));
    EXPECT_EQ(a->last.pressPosition.x, 300.0f);
    EXPECT_EQ(a->last.clickCount, 1);
    up({310, 240});
    EXPECT_EQ(takeCalls(), (Calls{"A up", "A click", "A exit"}));

    // Released over B: A gets its up, nobody a click; released over nothing: the same.
    down({300, 250});
    up({700, 250});
    EXPECT_EQ(takeCalls(), (Calls{"A enter", "A down", "A up", "A exit"}));
    down({300, 250});
    up({500, 450});
    EXPECT_EQ(takeCalls(), (Calls{"A enter", "A down", "A up", "A exit"}));

    // Leaving and coming back before the release still clicks.
    down({300, 250});
    move({500, 450});
    up({300, 250});
    EXPECT_EQ(takeCalls(), (Calls{"A enter", "A down", "A exit", "A up", "A click"}));
}

TEST_F(EventSystemTest, PressesInQuickSuccessionCountUp) {
    Recorder* a = panel("A", nullptr, {100, 100});
    std::vector<int> counts;
    a->react = [&](const std::string& entry, PointerEventData& e) {
        if (entry == "click") counts.push_back(e.clickCount);
    };
    tap({500, 250});
    tap({500, 250});
    engine->step(0.2);
    tap({500, 250});
    engine->step(0.5);
    tap({500, 250});
    EXPECT_EQ(counts, (std::vector<int>{1, 2, 3, 1}));
}

TEST_F(EventSystemTest, HoverFollowsThePointerWhetherPressedOrNot) {
    panel("A", nullptr, {100, 100}, {-200, 0});
    Recorder* b = panel("B", nullptr, {100, 100}, {200, 0});
    // The mouse hovers without pressing and stays hovering after a release.
    events->pointerMove(kMousePointerId, {300, 250});
    events->pointerMove(kMousePointerId, {310, 250});
    events->pointerMove(kMousePointerId, {700, 250});
    frame();
    EXPECT_EQ(takeCalls(), (Calls{"A enter", "A exit", "B enter"}));
    events->pointerDown(kMousePointerId, {700, 250});
    events->pointerMove(kMousePointerId, {300, 250});
    events->pointerUp(kMousePointerId, {300, 250});
    frame();
    EXPECT_EQ(takeCalls(), (Calls{"B down", "B exit", "A enter", "B up"}));
    EXPECT_TRUE(events->isPointerOverUI(kMousePointerId));
    events->pointerMove(kMousePointerId, {500, 450});
    frame();
    EXPECT_EQ(takeCalls(), (Calls{"A exit"}));
    EXPECT_FALSE(events->isPointerOverUI(kMousePointerId));
    EXPECT_FALSE(b->last.dragging);
}

TEST_F(EventSystemTest, InputWaitsForTheNextFrameAndIsDeliveredInsideIt) {
    Recorder* a = panel("A", nullptr, {100, 100});
    bool inFrame = false;
    a->react = [&](const std::string&, PointerEventData&) { inFrame = engine->inFrame(); };
    events->pointerDown(0, {500, 250});
    EXPECT_EQ(events->queuedCount(), 1u);
    EXPECT_TRUE(calls.empty());
    frame();
    EXPECT_EQ(takeCalls(), (Calls{"A enter", "A down"}));
    EXPECT_TRUE(inFrame);
    EXPECT_EQ(events->queuedCount(), 0u);

    // Input a handler queues waits for the next processing.
    a->react = [&](const std::string& entry, PointerEventData&) {
        if (entry == "up") events->pointerDown(0, {500, 250});
    };
    up({500, 250});
    EXPECT_EQ(takeCalls(), (Calls{"A up", "A click", "A exit"}));
    frame();
    EXPECT_EQ(takeCalls(), (Calls{"A enter", "A down"}));
}

TEST_F(EventSystemTest, PointersOverTheUiAreKnown) {
    panel("A", nullptr, {100, 100});
    EXPECT_FALSE(events->isPointerOverUI());
    down({500, 250}, 3);
    down({10, 10}, 4);
    EXPECT_TRUE(events->isPointerOverUI(3));
    EXPECT_FALSE(events->isPointerOverUI(4));
    EXPECT_FALSE(events->isPointerOverUI(5)) << "an unknown pointer";
    EXPECT_TRUE(events->isPointerOverUI());
    ASSERT_NE(events->pointer(3), nullptr);
    EXPECT_EQ(events->pointer(3)->position.x, 500.0f);
    up({500, 250}, 3);
    EXPECT_FALSE(events->isPointerOverUI(3)) << "a released touch is gone";
    EXPECT_EQ(events->pointer(3), nullptr);
    EXPECT_FALSE(events->isPointerOverUI());
}

TEST_F(EventSystemTest, HandlersSeeTheCameraOfTheCanvasUnderThePointer) {
    SceneObject* camObject = SceneObject::create("UICamera");
    camObject->transform()->setPosition({0, 0, -10});
    Camera* camera = camObject->addComponent<Camera>();
    camera->setOrthographic(true);
    camera->setOrthographicSize(5);
    Canvas* cameraCanvas = overlayCanvas("CameraCanvas");
    cameraCanvas->setRenderMode(RenderMode::ScreenSpaceCamera);
    cameraCanvas->setWorldCamera(camera);
    cameraCanvas->setPlaneDistance(10);
    Recorder* seen = panel("Seen", cameraCanvas->sceneObject(), {100, 100}, {-300, 0});
    Recorder* overlay = panel("Overlay", nullptr, {100, 100}, {300, 0});

    tap({200, 250});
    EXPECT_EQ(takeCalls(), (Calls{"Seen enter", "Seen down", "Seen up", "Seen click", "Seen exit"}));
    EXPECT_EQ(seen->last.eventCamera, camera);
    tap({800, 250});
    EXPECT_EQ(overlay->last.eventCamera, nullptr);
}

TEST_F(EventSystemTest, TheDragThresholdComesFromTheSettingsAndRefusesNonsense) {
    EXPECT_FLOAT_EQ(events->dragThreshold(), EventSystem::kDefaultDragThreshold);
    events.reset();
    engine->settings().set("drag_threshold", "24.5");
    events = std::make_unique<EventSystem>(*engine);
    EXPECT_FLOAT_EQ(events->dragThreshold(), 24.5f);
    EXPECT_EQ(EventSystem::current(), events.get());

    for (const char* bad : {"-3", "wide", "nan"}) {
        events.reset();
        log.clear();
        engine->settings().set("drag_threshold", bad);
        events = std::make_unique<EventSystem>(*engine);
        EXPECT_FLOAT_EQ(events->dragThreshold(), EventSystem::kDefaultDragThreshold) << bad;
        EXPECT_TRUE(log.contains(LogLevel::Warning, "drag_threshold")) << bad;
    }
    events->setDragThreshold(-1.0f);
    events->setDragThreshold(std::nanf(""));
    EXPECT_FLOAT_EQ(events->dragThreshold(), EventSystem::kDefaultDragThreshold);
    events->setDragThreshold(0.0f);
    EXPECT_FLOAT_EQ(events->dragThreshold(), 0.0f);

    events.reset();
    EXPECT_EQ(EventSystem::current(), nullptr);
}

TEST_F(EventSystemTest, InputAtPositionsThatAreNotNumbersIsRefused) {
    panel("A", nullptr, {100, 100});
    events->pointerDown(0, {std::nanf(""), 250});
    events->pointerMove(0, {500, INFINITY});
    EXPECT_EQ(events->queuedCount(), 0u);
    EXPECT_TRUE(log.contains(LogLevel::Warning, "not a number"));
    frame();
    EXPECT_TRUE(calls.empty());
}

}  // namespace
}  // namespace fern::test
