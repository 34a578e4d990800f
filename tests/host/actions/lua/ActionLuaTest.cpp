/*
 * Runs action objects from Lua scripts and reads the outcome back in C++. The fixture binds the
 * callback registry, the UI wrappers and the actions into the Lua state, and scripts leave their
 * results in globals that eval fetches. Actions are ticked in two ways: either the script starts
 * one with runWidthTarget and calls update() itself after an engine step, or it hands the action
 * to an element with runAction and the engine's step does the ticking. Step lengths are fractions
 * such as 1/4, 1/8 and 1/16 s, which binary floats hold exactly, so times add up without rounding.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "engine/core/RectTransform.h"
#include "engine/core/SceneObject.h"
#include "host/HostBindings.h"
#include "host/ui/UIBaseItem.h"
#include "support/RenderedLua.h"

namespace fern::host::test {

// Scripts against a real engine with the engine's script API, the callback registry, the UI wrappers and the
// action classes.
class ActionLuaTest : public lua::test::RenderedLuaTest {
protected:
    // The base set-up runs first because the bindings and the script go into its state L. The
    // fresh `calls` table is where script callbacks append.
    void SetUp() override {
        RenderedLuaTest::SetUp();
        bindCallbackRegistry(L);
        bindUiWrappers(L);
        bindActions(L);
        run("calls = {}");
    }
    // m_pause is a static of the C++ class, so it outlives the Lua state. Left on by a test that
    // failed halfway, it would stop the element actions of the tests that follow.
    void TearDown() override {
        Game::UIBaseItem::m_pause = false;
        RenderedLuaTest::TearDown();
    }
    // Joins the recorded calls with '|'. An empty result means that no callback has run so far.
    std::string calls() { return eval<std::string>("table.concat(calls, '|')"); }
};

namespace {

// Builds actions through each constructor form, with plain numbers and with vectors, then ticks
// one move by hand. The setters return the action itself, which is what lets setRepeat and SetEase
// be chained, and `same` checks it. `frozen` keeps the value of Active read while it was switched
// off; it is on again before the move starts.
TEST_F(ActionLuaTest, ScriptsBuildEveryActionAndStepItThemselves) {
    run(R"(
        box = SceneObject.new("Box")
        local actions = {
            AcMoveBy.new(0.5, 1, 2, 3), AcMoveBy.new(0.5, Vector3.new(1, 2, 3)),
            AcMoveTo.new(0.5, 1, 2, 3), AcMoveTo.new(0.5, Vector3.new(1, 2, 3)),
            AcRotateBy.new(0.5, 0, 0, 90), AcRotateTo.new(0.5, 0, 0, 90),
            AcScaleBy.new(0.5, 1, 1, 0), AcScaleTo.new(0.5, 2, 2, 1),
            AcFadeTo.new(0.5, 0), AcColorTo.new(0.5, Color.new(1, 0, 0, 1)),
            AcBezierTo.new(0.5, Vector3.new(4, 0, 0), Vector3.new(2, 2, 0)),
            AcBezierTo.new(0.5, Vector3.new(4, 0, 0), Vector3.new(1, 2, 0), Vector3.new(3, 2, 0)),
            AcScaleToOrthographicSize.new(0.5, 3), AcDelayTime.new(0), AcTimeAction.new(0.5), AcTimeAction.new(),
        }
        count = #actions
        durations = {}
        for i, a in ipairs(actions) do durations[i] = a.m_duration end
        move = AcMoveTo.new(0.5, 10, 0, 0)
        same = move:setRepeat(2):SetEase(AcEase.EaseIn.new(2)) == move
        move.actionTag = 7
        move.Active = false
        frozen = move.Active
        move.Active = true
        move:runWidthTarget(box)
    )");
    EXPECT_EQ(eval<int>("count"), 16);
    // Entry 14 is AcDelayTime.new(0): a delay of zero is raised to 0.0001. Entry 16,
    // AcTimeAction.new() without an argument, keeps a duration of 0.
    EXPECT_FLOAT_EQ(eval<float>("durations[14]"), 0.0001f);
    EXPECT_FLOAT_EQ(eval<float>("durations[16]"), 0.0f);
    EXPECT_TRUE(eval<bool>("same"));
    EXPECT_FALSE(eval<bool>("frozen"));
    EXPECT_EQ(eval<int>("move.actionTag"), 7);
    EXPECT_EQ(eval<int>("move.m_MaxLoops"), 2);
    EXPECT_TRUE(eval<bool>("move.m_target == box"));
    // The engine step advances the clock and the script's update() then uses that time. 0.25 of
    // 0.5 s is half way, EaseIn with rate 2 turns 0.5 into 0.5 * 0.5 = 0.25, and a move from 0 to
    // 10 stands at 2.5. So m_percent holds the eased value, not the share of time.
    engine->step(0.25);
    run("move:update()");
    EXPECT_FLOAT_EQ(eval<float>("move.m_percent"), 0.25f);
    EXPECT_FLOAT_EQ(eval<float>("box.transform.localPosition.x"), 2.5f);
    EXPECT_FALSE(eval<bool>("move:finish()"));
}

// The eight eases that take a rate are evaluated at their end, the six without one at their start,
// which gives the 14 values. The loop indexes AcEase by name, so a name that was not bound raises
// a Lua error there. EaseIn(2) maps 0.5 to 0.25.
TEST_F(ActionLuaTest, EveryScriptEaseIsOfferedButTheNativeOnlyOne) {
    run(R"(
        values = {}
        for _, name in ipairs({"EaseIn", "EaseOut", "EaseInOut", "EaseInElastic", "EaseOutElastic", "EaseInBack",
                               "EaseOutBack", "EaseInOutBack"}) do
            values[#values + 1] = AcEase[name].new(2):ProcessPercent(1)
        end
        for _, name in ipairs({"EaseInExpo", "EaseOutExpo", "EaseInOutExpo", "EaseInSine", "EaseOutSine",
                               "EaseInOutSine"}) do
            values[#values + 1] = AcEase[name].new():ProcessPercent(0)
        end
        rate = AcEase.EaseIn.new(3).m_fRate
        half = AcEase.EaseIn.new(2):ProcessPercent(0.5)
    )");
    EXPECT_EQ(eval<int>("#values"), 14);
    EXPECT_FLOAT_EQ(eval<float>("values[1]"), 1.0f);
    EXPECT_FLOAT_EQ(eval<float>("rate"), 3.0f);
    EXPECT_FLOAT_EQ(eval<float>("half"), 0.25f);
    EXPECT_TRUE(eval<bool>("AcEase.EaseInOutElastic == nil"));
    EXPECT_FLOAT_EQ(eval<float>("AcEase.M_PI_2"), 1.5707964f);
    EXPECT_FLOAT_EQ(eval<float>("AcEase.M_PI_X_2"), 6.2831855f);
}

// The queue is ticked by hand. Its callback step receives the target the queue was started on, so
// the script can record the name "Box".
TEST_F(ActionLuaTest, AQueueOfScriptStepsRunsOnItsTarget) {
    run(R"(
        box = SceneObject.new("Box")
        q = AcQueue.new()
        q:addAction(AcMoveBy.new(0.25, 4, 0, 0))
        q:addAction(AcCallFuncOAction.new(function(target) calls[#calls + 1] = target.name end))
        q:addAction(AcDelayTime.new(0.25))
        steps = q.ActionCount
        q:runWidthTarget(box)
        bs = AcAction.createBSAction(Vector3.new(1, 1, 1), 1, 0.25, 0.1)
    )");
    EXPECT_EQ(eval<int>("steps"), 3);
    EXPECT_EQ(eval<int>("bs.ActionCount"), 2);
    // Two ticks of 0.125 s make up the 0.25 s of the move. The callback is due in that same second
    // tick and needs no tick of its own, while the delay of 0.25 s still lies ahead.
    for (int i = 0; i < 2; ++i) {
        engine->step(0.125);
        run("q:update()");
    }
    EXPECT_EQ(calls(), "Box");
    EXPECT_FLOAT_EQ(eval<float>("box.transform.localPosition.x"), 4.0f);
    EXPECT_EQ(eval<int>("q.m_index"), 1);
}

TEST_F(ActionLuaTest, AClickRunsAQueueOnTheButtonAndItsCallbackComesAtTheRightFrame) {
    // The move takes four frames of 1/16 s, the delay two; the callback step runs in the tick in which the
    // delay ends, the sixth after the click.
    run(R"(
        panel = SceneObject.new("Shop")
        local buy = SceneObject.new("Buy")
        buy:AddComponent("RectTransform")
        buy.transform:SetParent(panel.transform, false)
        buy:AddComponent("Image")
        button = buy:AddComponent("Button")
        item = buy:AddComponent("Game.UIBaseItem")
        gui = panel:AddComponent("Game.UGUIBehaviour")
        gui:ButtonSetClick("Buy", function(p)
            clickFrame = Time.frameCount
            local q = AcQueue.new()
            q:addAction(AcMoveTo.new(0.25, 80, 40, 0))
            q:addAction(AcDelayTime.new(0.125))
            q:addAction(AcCallFuncOAction.new(function(target)
                calls[#calls + 1] = target.name .. "+" .. (Time.frameCount - clickFrame)
            end))
            queue = q
            item:runAction(q)
        end)
    )");
    // A frame passes before the press. The press itself happens between two steps, so clickFrame
    // is the number of the frame just finished and the sixth step after it gives a difference of
    // 6.
    engine->step(0.0625);
    run("button:Press()");
    // The handler runs inside Press(), so the queue is registered before the next frame. With an
    // argument runningAction asks about that action, without one about the element's actions in
    // general.
    EXPECT_TRUE(eval<bool>("item:runningAction(queue) and item:runningAction()"));
    for (int frame = 1; frame <= 6; ++frame) {
        // Checked before the step, so the last pass still demands silence after five frames and
        // the callback has to come in the sixth.
        EXPECT_EQ(calls(), "") << frame;
        engine->step(0.0625);
        // Two of the move's four frames have passed: half way from (0, 0) to (80, 40). The move
        // acts on the anchored position because the target has a RectTransform.
        if (frame == 2) {
            EXPECT_TRUE(eval<bool>("item.RT.anchoredPosition == Vector2.new(40, 20)"));
        }
    }
    EXPECT_EQ(calls(), "Buy+6");
    EXPECT_TRUE(eval<bool>("item.RT.anchoredPosition == Vector2.new(80, 40)"));
    // One more frame shows that the finished queue has left the element and that its callback is
    // not repeated.
    engine->step(0.0625);
    EXPECT_FALSE(eval<bool>("item:runningAction()"));
    EXPECT_EQ(calls(), "Buy+6");
}

// Goes through the ways to hold an action: stopping one, switching the element's actions inactive,
// and the static pause. Passing nil to runAction and stopAction has to be accepted without a Lua
// error, or run() would not get through the script.
TEST_F(ActionLuaTest, ScriptsStopPauseAndFreezeActionsOnAnElement) {
    run(R"(
        item = SceneObject.new("Card"):AddComponent("Game.UIBaseItem")
        a = AcMoveBy.new(1, 10, 0, 0):setRepeat(0)
        b = AcDelayTime.new(1)
        never = AcQueue.new()
        never:addAction(AcDelayTime.new(0.5))
        never:addAction(AcCallFuncOAction.new(function() calls[#calls + 1] = "never" end))
        item:runAction(a)
        item:runAction(b)
        item:runAction(never)
        item:runAction(nil)
        item:stopAction(nil)
    )");
    engine->step(0.0625);
    run(R"(
        item:stopAction(b)
        item:setAllActionActivity(false)
        frozenAt = a.m_delta
    )");
    // An inactive action stays on the element but collects no time, so m_delta keeps the value
    // noted in frozenAt.
    engine->step(0.0625);
    EXPECT_TRUE(eval<bool>("a.m_delta == frozenAt and not a.Active"));
    EXPECT_FALSE(eval<bool>("item:runningAction(b)"));
    run("item:setAllActionActivity(true) Game.UIBaseItem.m_pause = true");
    engine->step(0.0625);
    EXPECT_TRUE(eval<bool>("a.m_delta == frozenAt"));
    run("Game.UIBaseItem.m_pause = false");
    engine->step(0.0625);
    // Exactly one frame was added: the time spent inactive or paused is not made up afterwards.
    EXPECT_FLOAT_EQ(eval<float>("a.m_delta - frozenAt"), 0.0625f);
    run("item:removeAllAction()");
    EXPECT_FALSE(eval<bool>("item:runningAction()"));
    // 20 frames are 1.25 s, well past the 0.5 s delay in front of the callback, so a queue that
    // was still ticking would show up here.
    for (int i = 0; i < 20; ++i)
        engine->step(0.0625);
    EXPECT_EQ(calls(), "") << "removed before its callback step";
}

}  // namespace
}  // namespace fern::host::test
