#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "InputTestSupport.h"

namespace fern::test {
namespace {

class GestureTest : public InputTest {
protected:
    void SetUp() override {
        InputTest::SetUp();
        a = panel("A", nullptr, {200, 200}, {-200, 0});  // x 200..400
        a->drags = true;
        b = panel("B", nullptr, {200, 200}, {200, 0});  // x 600..800
    }
    Recorder* a = nullptr;
    Recorder* b = nullptr;
};

TEST_F(GestureTest, MovesPastTheThresholdTurnTheClickIntoADrag) {
    struct Case {
        const char* what;
        float threshold;
        std::vector<float> moves;  // x offsets from the press at x 300
        Calls expected;
    } cases[] = {
        {"under the threshold", 10, {4, 9, -9}, {"A enter", "A down", "A up", "A click", "A exit"}},
        {"exactly at it", 10, {10}, {"A enter", "A down", "A up", "A click", "A exit"}},
        {"past it",
         10,
         {5, 11, 20},
         {"A enter", "A down", "A beginDrag", "A drag", "A drag", "A up", "A endDrag", "A exit"}},
        {"a threshold of 0", 0, {1}, {"A enter", "A down", "A beginDrag", "A drag", "A up", "A endDrag", "A exit"}},
        {"a raised threshold", 50, {40}, {"A enter", "A down", "A up", "A click", "A exit"}},
    };
    for (const Case& c : cases) {
        events->setDragThreshold(c.threshold);
        down({300, 250});
        for (float dx : c.moves)
            move({300 + dx, 250});
        up({300 + c.moves.back(), 250});
        EXPECT_EQ(takeCalls(), c.expected) << c.what;
    }
}

TEST_F(GestureTest, DragEventsCarryThePressAndTheMotion) {
    std::vector<PointerEventData> seen;
    a->react = [&](const std::string& entry, PointerEventData& e) {
        if (entry == "beginDrag" || entry == "drag" || entry == "endDrag") seen.push_back(e);
    };
    down({300, 250});
    move({320, 255});
    move({330, 265});
    // Dragged off the element and released over B: the drag still belongs to A.
    move({700, 250});
    up({700, 250});
    ASSERT_EQ(seen.size(), 5u);
    EXPECT_TRUE(seen[0].dragging);
    EXPECT_EQ(seen[0].pressPosition.x, 300.0f);
    EXPECT_EQ(seen[1].delta.x, 20.0f) << "beginDrag and the first drag come with the same move";
    EXPECT_EQ(seen[2].delta.x, 10.0f);
    EXPECT_EQ(seen[2].delta.y, 10.0f);
    EXPECT_EQ(seen[3].position.x, 700.0f);
    EXPECT_EQ(seen[4].position.x, 700.0f);
    EXPECT_TRUE(seen[4].dragging);
    EXPECT_EQ(takeCalls(), (Calls{"A enter", "A down", "A beginDrag", "A drag", "A drag", "A exit", "B enter",
                                  "A drag", "A up", "A endDrag", "B exit"}));
    EXPECT_FALSE(b->last.dragging) << "over once the drag has ended";
}

TEST_F(GestureTest, ADragTakesThePointerFromAPressTargetOfItsOwn) {
    // B sits inside a draggable list (A): a press on B that turns into a drag lets B go and drags A.
    a->sceneObject()->rectTransform()->setSizeDelta({800, 200});
    a->sceneObject()->rectTransform()->setAnchoredPosition({0, 0});
    b->transform()->setParent(a->transform(), false);
    down({700, 250});
    move({700, 280});
    move({700, 300});
    up({700, 300});
    EXPECT_EQ(takeCalls(),
              (Calls{"B enter", "B down", "A beginDrag", "B up", "A drag", "A drag", "A endDrag", "B exit"}));
}

TEST_F(GestureTest, CancelEndsThePressWithoutAClick) {
    down({300, 250});
    move({330, 250});
    events->pointerCancel(0);
    frame();
    EXPECT_EQ(takeCalls(), (Calls{"A enter", "A down", "A beginDrag", "A drag", "A cancel", "A up", "A endDrag",
                                  "A exit"}));
    up({330, 250});
    EXPECT_TRUE(takeCalls().empty()) << "the cancelled touch is gone; its late release does nothing";

    // Losing the focus cancels every pointer; the mouse stays known but leaves its element.
    down({300, 250}, 0);
    down({700, 250}, 1);
    events->pointerMove(kMousePointerId, {700, 300});
    takeCalls();
    events->cancelAll();
    frame();
    EXPECT_EQ(takeCalls(),
              (Calls{"B enter", "B exit", "A cancel", "A up", "A exit", "B cancel", "B up", "B exit"}));
    EXPECT_NE(events->pointer(kMousePointerId), nullptr);
    EXPECT_EQ(events->pointer(0), nullptr);
}

TEST_F(GestureTest, APressTargetThatIsDisabledOrDestroyedCancelsThePress) {
    down({300, 250});
    a->setEnabled(false);
    frame();
    EXPECT_EQ(takeCalls(), (Calls{"A enter", "A down", "A cancel", "A up"})) << "disabled: told, even though off";
    up({300, 250});
    EXPECT_EQ(takeCalls(), (Calls{"A exit"})) << "the hover still ends";

    a->setEnabled(true);
    down({300, 250});
    move({340, 250});
    takeCalls();
    engine->world().destroy(a->sceneObject());
    move({350, 250});
    up({350, 250});
    EXPECT_TRUE(takeCalls().empty()) << "a destroyed target is never called";
    frame();
    EXPECT_TRUE(log.errors().empty());
}

TEST_F(GestureTest, HandlersMayDestroyWhatTheEventIsAbout) {
    // The press target destroys itself at once in its down handler.
    a->react = [&](const std::string& entry, PointerEventData&) {
        if (entry == "down") engine->world().destroyImmediate(a->sceneObject());
    };
    down({300, 250});
    move({340, 250});
    up({340, 250});
    EXPECT_EQ(takeCalls(), (Calls{"A enter", "A down"}));

    // The element left behind destroys the one the pointer enters.
    Recorder* c = panel("C", nullptr, {100, 100}, {0, 0});  // x 450..550
    b->react = [&](const std::string& entry, PointerEventData&) {
        if (entry == "exit") engine->world().destroyImmediate(c->sceneObject());
    };
    events->pointerMove(kMousePointerId, {700, 250});
    events->pointerMove(kMousePointerId, {500, 250});
    events->pointerDown(kMousePointerId, {500, 250});
    events->pointerUp(kMousePointerId, {500, 250});
    frame();
    EXPECT_EQ(takeCalls(), (Calls{"B enter", "B exit"}));

    // The up handler destroys the click target; a click handler destroys the whole canvas.
    b->react = [&](const std::string& entry, PointerEventData&) {
        if (entry == "up") engine->world().destroyImmediate(b->sceneObject());
    };
    tap({700, 250});
    EXPECT_EQ(takeCalls(), (Calls{"B enter", "B down", "B up"}));
    Recorder* d = panel("D", nullptr, {100, 100});
    d->react = [&](const std::string& entry, PointerEventData&) {
        if (entry == "click") engine->world().destroyImmediate(canvas->sceneObject());
    };
    tap({500, 250});
    EXPECT_EQ(takeCalls(), (Calls{"D enter", "D down", "D up", "D click"}));
    tap({500, 250});
    EXPECT_TRUE(takeCalls().empty());
}

TEST_F(GestureTest, PointersAreIndependent) {
    down({300, 250}, 0);
    down({700, 250}, 1);
    move({350, 250}, 0);  // finger 0 drags A
    up({700, 250}, 1);    // finger 1 clicks B meanwhile
    up({350, 250}, 0);
    EXPECT_EQ(takeCalls(), (Calls{"A enter", "A down", "B enter", "B down", "A beginDrag", "A drag", "B up",
                                  "B click", "B exit", "A up", "A endDrag", "A exit"}));

    // Both fingers on the same element: each press and release is its own.
    down({300, 250}, 0);
    down({310, 250}, 1);
    up({310, 250}, 1);
    up({300, 250}, 0);
    EXPECT_EQ(takeCalls(), (Calls{"A enter", "A down", "A enter", "A down", "A up", "A click", "A exit", "A up",
                                  "A click", "A exit"}));
}

TEST_F(GestureTest, AUsedEventGoesNoFurther) {
    // A used up gets no click.
    a->react = [](const std::string& entry, PointerEventData& e) { e.used = entry == "up"; };
    tap({300, 250});
    EXPECT_EQ(takeCalls(), (Calls{"A enter", "A down", "A up", "A exit"}));

    // A used beginDrag gets no drag with it, but the drag goes on with the next move and ends.
    a->react = [](const std::string& entry, PointerEventData& e) { e.used = entry == "beginDrag"; };
    down({300, 250});
    move({340, 250});
    move({350, 250});
    up({350, 250});
    EXPECT_EQ(takeCalls(), (Calls{"A enter", "A down", "A beginDrag", "A drag", "A up", "A endDrag", "A exit"}));

    // A used enter: no press for that input, and nothing to end later but the hover.
    a->react = [](const std::string& entry, PointerEventData& e) { e.used = entry == "enter"; };
    tap({300, 250});
    EXPECT_EQ(takeCalls(), (Calls{"A enter", "A exit"}));
    a->react = nullptr;
    tap({300, 250});
    EXPECT_EQ(takeCalls(), (Calls{"A enter", "A down", "A up", "A click", "A exit"})) << "used resets per input";
}

}  // namespace
}  // namespace fern::test
