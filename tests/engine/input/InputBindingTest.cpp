/*
 * Sends pointer input through the event system into a Lua function and checks what the script
 * reads and what its answer changes on the native side. The fixture builds the canvas and target
 * in Lua, then attaches a ScriptedHandler that calls the global function handle. Input is queued
 * first and delivered by engine->step; handle appends a row per call to the Lua table seen, which
 * the tests read back with eval. The second test covers the EventSystem object itself as scripts
 * reach it.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "engine/core/SceneObject.h"
#include "engine/input/EventSystem.h"
#include "engine/input/InputBindings.h"
#include "engine/lua/LuaFunctionRef.h"
#include "support/RenderedLua.h"

namespace fern::lua::test {
namespace {

// What a host component does with pointer events: hands each to a script function, whose result says whether
// it used the event.
class ScriptedHandler : public Component, public PointerHandler {
public:
    FERN_OBJECT(ScriptedHandler, Component)
    LuaFunctionRef function;
    // Holds e.used as it stood after the latest call; each delivery overwrites it, so a test reads
    // the state of the last entry delivered.
    bool usedAfterScript = false;

    void onPointerDown(PointerEventData& e) override { handOver("down", e); }
    void onPointerClick(PointerEventData& e) override { handOver("click", e); }
    void onDrag(PointerEventData& e) override { handOver("drag", e); }
    bool handlesDrag() const override { return true; }
    // Up, begin drag and end drag are left out, so a press, a drag and a release give the script
    // just "down" and "drag" rows.
    uint16_t pointerEntries() const override { return kDownEntry | kClickEntry | kDragEntry; }

private:
    void handOver(const char* entry, PointerEventData& e) {
        // The script's result can set used but not clear it: false or a missing answer of true
        // leaves the flag as it was.
        if (function.call<bool>(std::string(entry), e)) e.used = true;
        usedAfterScript = e.used;
    }
};

class InputBindingTest : public RenderedLuaTest {
protected:
    void SetUp() override {
        RenderedLuaTest::SetUp();
        events = std::make_unique<EventSystem>(*engine);
        run(R"(
            root = SceneObject.new("Canvas")
            root:AddComponent("RectTransform")
            root:AddComponent("Canvas")
            target = SceneObject.new("Target")
            target:AddComponent("RectTransform").sizeDelta = Vector2.new(200, 100)
            target.transform:SetParent(root.transform, false)
            target:AddComponent("Image")
            seen = {}
            function handle(entry, e)
                seen[#seen + 1] = {entry = entry, id = e.pointerId, x = e.position.x, y = e.position.y,
                                   dx = e.delta.x, px = e.pressPosition.x, clicks = e.clickCount,
                                   dragging = e.dragging, left = e.button == PointerButton.Left, used = e.used}
                e.used = true  -- the script's own copy
                return entry == "drag"
            end
        )");
        // The script above has to run first, since this looks up the objects it created by their
        // path.
        handler = SceneObject::find("Canvas/Target")->addComponent<ScriptedHandler>();
        lua_getglobal(L, "handle");
        // Taking the reference leaves the function on the Lua stack, so the pop that follows is
        // needed to restore the balance.
        handler->function = LuaFunctionRef(L, -1);
        lua_pop(L, 1);
    }
    // Undoes SetUp in reverse: the function reference and the event system are let go before the
    // base fixture tears down what they were made from.
    void TearDown() override {
        handler->function.release();
        events.reset();
        RenderedLuaTest::TearDown();
    }

    std::unique_ptr<EventSystem> events;
    ScriptedHandler* handler = nullptr;
};

TEST_F(InputBindingTest, ScriptsReadTheEventsHandlersGet) {
    events->pointerDown(2, {510, 240});
    events->pointerMove(2, {530, 240});
    // The move covers 530 - 510 = 20 units, past the default threshold of 10, so this release ends
    // a drag. The drag row therefore has dx 20 while px stays at the press, 510.
    events->pointerUp(2, {530, 240});
    engine->step(0.02);
    EXPECT_EQ(eval<int>("#seen"), 2) << "down, drag, and no click after the drag";
    EXPECT_EQ(eval<std::string>("seen[1].entry"), "down");
    EXPECT_EQ(eval<int>("seen[1].id"), 2);
    EXPECT_EQ(eval<float>("seen[1].x"), 510.0f);
    EXPECT_EQ(eval<float>("seen[1].y"), 240.0f);
    EXPECT_EQ(eval<int>("seen[1].clicks"), 1);
    EXPECT_TRUE(eval<bool>("seen[1].left"));
    EXPECT_FALSE(eval<bool>("seen[1].dragging"));
    EXPECT_FALSE(eval<bool>("seen[1].used"));
    EXPECT_EQ(eval<std::string>("seen[2].entry"), "drag");
    EXPECT_TRUE(eval<bool>("seen[2].dragging"));
    EXPECT_EQ(eval<float>("seen[2].dx"), 20.0f);
    EXPECT_EQ(eval<float>("seen[2].px"), 510.0f);
    EXPECT_TRUE(handler->usedAfterScript) << "the script's answer marked the drag used";

    // Emptying the table restarts the row numbers: the press becomes row 1 and the click row 2.
    run("seen = {}");
    events->pointerDown(0, {500, 250});
    events->pointerUp(0, {500, 250});
    engine->step(0.02);
    EXPECT_EQ(eval<std::string>("seen[2].entry"), "click");
    EXPECT_FALSE(handler->usedAfterScript) << "setting used on the script's copy leaves the event alone";
    EXPECT_NE(errorOf("PointerEventData.new()"), "") << "scripts do not make events";
}

TEST_F(InputBindingTest, TheEventSystemFromScripts) {
    EXPECT_TRUE(eval<bool>("EventSystem.current ~= nil"));
    EXPECT_FLOAT_EQ(eval<float>("EventSystem.current.dragThreshold"), 10.0f);
    run("EventSystem.current.dragThreshold = 30");
    EXPECT_FLOAT_EQ(events->dragThreshold(), 30.0f);
    // A refused value keeps the threshold set before it, 30, and does not fall back to the default
    // of 10.
    run("EventSystem.current.dragThreshold = -5");
    EXPECT_FLOAT_EQ(events->dragThreshold(), 30.0f) << "refused";
    EXPECT_TRUE(log.contains(LogLevel::Warning, "drag threshold"));

    events->pointerDown(4, {500, 250});
    events->pointerDown(5, {20, 20});
    // The presses are still queued until this step, so the queries below depend on it. Pointer 4
    // is over the target, 5 is pressed away from it and 6 was never pressed; without an id, one
    // pointer over the UI is enough.
    engine->step(0.02);
    EXPECT_TRUE(eval<bool>("EventSystem.current:IsPointerOverUI(4)"));
    EXPECT_FALSE(eval<bool>("EventSystem.current:IsPointerOverUI(5)"));
    EXPECT_FALSE(eval<bool>("EventSystem.current:IsPointerOverUI(6)"));
    EXPECT_TRUE(eval<bool>("EventSystem.current:IsPointerOverUI()"));

    // The script's global does not keep the event system alive: after the reset the kept value
    // counts as null and current is nil.
    run("kept = EventSystem.current");
    events.reset();
    EXPECT_TRUE(eval<bool>("IsNull(kept) and EventSystem.current == nil"));
}

}  // namespace
}  // namespace fern::lua::test
