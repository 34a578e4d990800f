/*
 * Drives a TouchHandler with scripted pointer input and compares what reaches its Lua handler. The
 * fixture puts one handler on a screen-filling pad and registers record, so a test sets a mask,
 * sends down, move and up, and reads calls(). Nothing is forwarded until a name is in the mask,
 * while the touch state is tracked regardless of it. A handler holds one registration, so tests
 * that want another function unregister the first. The last test compares the pointer entries that
 * the input handlers declare with those they override.
 */
#include <gtest/gtest.h>

#include <string>

#include "InputTestSupport.h"
#include "engine/ui/PointerEventData.h"
#include "host/input/TouchGesture.h"
#include "host/input/TouchHandler.h"

namespace fern::host::test {
namespace {

// A touch pad over the whole screen whose handler records every call, added from a script as a game would.
class TouchHandlerTest : public InputTest {
protected:
    // The base SetUp must run first, since it creates the event system, the canvas and the Lua
    // function record. A drag threshold of 0 lets the event system start a drag on small moves, so
    // what gets dropped is decided by the handler's own distance check.
    void SetUp() override {
        InputTest::SetUp();
        events->setDragThreshold(0.0f);
        // Large enough to cover the 2160 x 1920 screen used further down as well.
        element("Pad", {4000, 4000});
        run(R"(
            pad = SceneObject.Find("Pad"):AddComponent("TouchHandler")
            assert(pad:RegistHandle(record))
        )");
        handler = SceneObject::find("Pad")->getComponent<TouchHandler>();
        ASSERT_NE(handler, nullptr);
    }
    // Adds each word to the mask and keeps the names already there. The names are pasted into a
    // quoted Lua string, so they must not contain a single quote.
    void mask(const std::string& names) {
        run("for n in string.gmatch('" + names + "', '%S+') do pad:AddMask(n) end");
    }
    TouchHandler* handler = nullptr;
};

TEST_F(TouchHandlerTest, ForwardsOnlyTheEventsInItsMaskWithNameRecordAndPosition) {
    mask("OnPointerDown OnPointerUp OnPointerClick OnPointerDown");
    EXPECT_EQ(handler->funcNames().size(), 3u) << "no duplicates";
    down({100, 120});
    up({100, 120});
    EXPECT_EQ(calls(),
              "OnPointerDown,userdata,100,120|OnPointerUp,userdata,100,120|OnPointerClick,userdata,100,120");
    clearCalls();
    // These names join the three from before. The click is still in the mask but is missing from
    // the next list, because this press turned into a drag.
    mask("OnPointerEnter OnBeginDrag OnDrag OnEndDrag OnPointerExit");
    down({10, 10});
    move({30, 10});
    up({30, 10});
    // The release is reported before the end of the drag, and the exit comes last, all at the
    // release position.
    EXPECT_EQ(calls(),
              "OnPointerEnter,userdata,10,10|OnPointerDown,userdata,10,10|OnBeginDrag,userdata,30,10|"
              "OnDrag,userdata,30,10|OnPointerUp,userdata,30,10|OnEndDrag,userdata,30,10|"
              "OnPointerExit,userdata,30,10");
    clearCalls();
    run("pad:CleanMask()");
    down({50, 50});
    move({90, 50});
    EXPECT_EQ(calls(), "") << "an empty mask forwards nothing";
    EXPECT_TRUE(handler->touching()) << "but the state goes on";
    // The last point follows the move although nothing was forwarded, so tracking does not depend
    // on the mask.
    EXPECT_EQ(handler->lastPoint(), Vector2(90, 50));
    up({90, 50});
    EXPECT_FALSE(handler->touching());
}

TEST_F(TouchHandlerTest, TheRecordReachesTheScript) {
    // The fixture has already registered record, and a second registration would be refused, so
    // the first is removed.
    run(R"(
        pad:UnRegistHandle()
        pad:RegistHandle(function(name, e, x, y) seen = e.position.x + e.pressPosition.y + e.pointerId end)
        pad:AddMask("OnPointerDown")
    )");
    down({40, 7}, 3);
    // Each number comes from a different field: 40 from position.x, 7 from pressPosition.y and 3
    // from the pointer id.
    EXPECT_EQ(eval<double>("seen"), 40 + 7 + 3);
}

TEST_F(TouchHandlerTest, DragsCloserThanTheThresholdToTheLastForwardedOneAreDropped) {
    struct Screen {
        // One screen size with the distance a new handler should take from it and the drags that
        // should then get through.
        int width, height;
        float threshold;
        const char* forwarded;
    };
    // Drags at 102, 104, 106 and 108 after a press at 100.
    const Screen screens[] = {
        {1080, 1920, 5.0f, "OnDrag,userdata,106,100"},
        {720, 1280, 10.0f / 3.0f, "OnDrag,userdata,104,100|OnDrag,userdata,108,100"},
        {2160, 1920, 5.0f, "OnDrag,userdata,106,100"},
    };
    // With 5, the drags at 102 and 104 are 2 and 4 away from the press and are dropped, 106 is 6
    // away and passes, and 108 is only 2 from 106. With 10/3, 104 passes at 4 and 108 passes at 4
    // from there. The third screen shows that doubling the width alone leaves the distance at 5.
    for (const Screen& s : screens) {
        SCOPED_TRACE(std::to_string(s.width) + " x " + std::to_string(s.height));
        // The resolution is set before the new handler is added, so its distance matches this
        // screen. The first handler sits on the same object and is silenced to keep its calls out
        // of the list.
        engine->screen().setResolution(s.width, s.height);
        EXPECT_NEAR(TouchHandler::MinDistanceFor(s.width, s.height), s.threshold, 1e-5f);
        run(R"(
            pad2 = SceneObject.Find("Pad"):AddComponent("TouchHandler")
            pad:UnRegistHandle()
            pad:CleanMask()
            pad2:RegistHandle(record)
            pad2:AddMask("OnDrag")
        )");
        // The fixture's handler comes first on the object, so the one just added is the last in
        // the list.
        auto* fresh = SceneObject::find("Pad")->getComponents(TouchHandler::staticType()).back();
        EXPECT_NEAR(static_cast<TouchHandler*>(fresh)->minDistance(), s.threshold, 1e-5f);
        clearCalls();
        down({100, 100});
        for (float x : {102.0f, 104.0f, 106.0f, 108.0f})
            move({x, 100});
        up({108, 100});
        EXPECT_EQ(calls(), s.forwarded);
        // Removed at once, so the next round finds its own new handler at the end of the list and
        // no drag is recorded twice.
        run("SceneObject.DestroyImmediate(pad2) pad2 = nil");
    }
}

TEST_F(TouchHandlerTest, MoveDistanceCanBeSetOrSwitchedOff) {
    mask("OnDrag");
    // From the press at 100, the move to 140 covers 40 and is dropped, while 151 covers 51 and
    // passes.
    run("pad:SetMinDistance(50)");
    down({100, 100});
    move({140, 100});
    move({151, 100});
    EXPECT_EQ(calls(), "OnDrag,userdata,151,100");
    clearCalls();
    // With the check off, even a step of one pixel is forwarded.
    run("pad:CheckMoveDis(false)");
    move({152, 100});
    EXPECT_EQ(calls(), "OnDrag,userdata,152,100");
}

TEST_F(TouchHandlerTest, FollowsOnePointerAtATime) {
    mask("OnPointerDown OnPointerUp OnDrag");
    down({100, 100}, 0);
    down({300, 300}, 1);
    EXPECT_EQ(calls(), "OnPointerDown,userdata,100,100") << "a second finger is ignored";
    EXPECT_EQ(handler->lastPoint(), Vector2(100, 100));
    // The second pointer lifts first, and its position is the one reported although the first
    // pointer made the press.
    up({300, 300}, 1);
    up({100, 100}, 0);
    EXPECT_EQ(calls(), "OnPointerDown,userdata,100,100|OnPointerUp,userdata,300,300")
        << "only the pressed state is kept, so the first release ends it and the second reaches nothing";
}

TEST_F(TouchHandlerTest, CancelGetsTwoArguments) {
    mask("OnCancel OnPointerUp");
    down({100, 100});
    events->pointerCancel(0);
    events->process();
    // The cancel carries just the name and the record. record counts its arguments with select, so
    // an extra nil would show up here. The release that follows uses the last known position.
    EXPECT_EQ(calls(), "OnCancel,userdata|OnPointerUp,userdata,100,100");
    EXPECT_FALSE(handler->touching());
}

TEST_F(TouchHandlerTest, PositionsInTheElementsOwnCoordinates) {
    // The pad covers the whole screen, so it is removed to leave the small element as the only
    // target.
    run("SceneObject.DestroyImmediate(pad) pad = nil");
    element("Small", {200, 100}, {100, 50});  // centred at (600, 300) on the screen
    run(R"(
        small = SceneObject.Find("Small"):AddComponent("TouchHandler")
        small:RegistHandle(record)
        small:AddMask("OnPointerDown")
        small:AddMask("OnDrag")
    )");
    events->setDragThreshold(0.0f);
    down({610, 320});
    EXPECT_EQ(calls(), "OnPointerDown,userdata,610,320");
    // The press at (610, 320) is 10 right of and 20 above the element's centre at (600, 300).
    EXPECT_EQ(eval<Vector2>("small:UIPoint()"), Vector2(10, 20)) << "local even with UI points off";
    clearCalls();
    run("small:SetUIPoint(true)");
    // The move to (590, 290) lies 10 left of and 10 below the centre, and is now forwarded as
    // (-10, -10).
    move({590, 290});
    EXPECT_EQ(calls(), "OnDrag,userdata,-10,-10");
    EXPECT_EQ(eval<std::string>("tostring(small.RT == SceneObject.Find('Small').transform)"), "true");
}

TEST_F(TouchHandlerTest, ASecondRegistrationIsRefusedAndAScriptErrorStopsNoInput) {
    // The fixture's registration is still in place, so this one returns false.
    EXPECT_FALSE(eval<bool>("pad:RegistHandle(function() end)"));
    run(R"(
        pad:UnRegistHandle()
        pad:RegistHandle(function(name) record(name) error("boom") end)
        pad:AddMask("OnPointerDown")
        pad:AddMask("OnPointerUp")
    )");
    down({100, 100});
    up({100, 100});
    // Each call is recorded before the error is raised. The release arriving after the failed
    // press shows that input goes on.
    EXPECT_EQ(calls(), "OnPointerDown|OnPointerUp");
    EXPECT_TRUE(log.contains(LogLevel::Error, "boom"));
}

TEST_F(TouchHandlerTest, AHandlerMayDestroyItsOwnObject) {
    run(R"(
        pad:UnRegistHandle()
        pad:RegistHandle(function(name) record(name) SceneObject.DestroyImmediate(SceneObject.Find("Pad")) end)
        pad:AddMask("OnPointerDown")
        pad:AddMask("OnPointerUp")
    )");
    // The pad is destroyed in the middle of its own callback. The fixture's handler pointer must
    // not be used after this line.
    down({100, 100});
    up({100, 100});
    EXPECT_EQ(calls(), "OnPointerDown");
    EXPECT_EQ(SceneObject::find("Pad"), nullptr);
}

}  // namespace
}  // namespace fern::host::test

namespace fern::host::test {
namespace {

using InputPointerEntriesTest = InputTest;

// The event system only calls the entries a handler declares: each input handler declares what it overrides.
TEST_F(InputPointerEntriesTest, TheInputHandlersDeclareTheEntriesTheyOverride) {
    // The sets are compared whole, so an override left out of the declaration fails just as an
    // entry declared without an override does.
    auto* touch = element("Touch", {10, 10})->addComponent<TouchHandler>();
    EXPECT_EQ(touch->pointerEntries(), overriddenPointerEntries<TouchHandler>());
    auto* gesture = element("Stroke", {10, 10})->addComponent<TouchGesture>();
    EXPECT_EQ(gesture->pointerEntries(), overriddenPointerEntries<TouchGesture>());
}

}  // namespace
}  // namespace fern::host::test
