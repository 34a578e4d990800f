/*
 * Checks the script-side runtime: frame events with listeners, and routines that wait for frames,
 * seconds, conditions or the end of a frame. A Lua helper plays one frame by calling update, late
 * update and end of frame in that order. Scripts record what ran in a Lua table or in counters,
 * and the tests compare that record after a few frames. Errors from listeners and routines are
 * expected in the captured engine log, not as exceptions.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/Log.h"
#include "support/LogCapture.h"
#include "support/LuaChunks.h"

namespace fern::lua::test {
namespace {

class RuntimeTest : public LuaTest {
protected:
    fern::test::LogCapture log;

    void SetUp() override {
        lua.loader().addSearchFolder(std::string(FERN_SOURCE_DIR) + "/demo/GameScripts");
        lua.start();
        log.clear();  // only what the test's own frames log
    }

    // One frame as the driver runs it: update, late update, end of frame.
    void frame(double dt = 0.1) { lua.callGlobal("__frame", dt); }
    // Has to run before the first call of frame(), which looks up __frame by name. The same dt is
    // passed as both scaled and unscaled time.
    void defineFrame() {
        run("function __frame(dt) Runtime.Update(dt, dt) Runtime.LateUpdate() Runtime.EndOfFrame() end");
    }
};

TEST_F(RuntimeTest, FrameEventsCallListenersAndAllowChangesWhileDispatching) {
    defineFrame();
    // A table given to Add is passed to the listener as its first argument, ahead of dt, which is
    // how a gets its self.
    run("log = {}\n"
        "local function b() log[#log + 1] = 'b' end\n"
        "local function late() log[#log + 1] = 'late' end\n"
        "local function a(self, dt) log[#log + 1] = self.tag .. dt\n"
        "  UpdateBeat:Remove(b)\n"  // removed during dispatch: not called any more
        "  UpdateBeat:Add(late)\n"  // added during dispatch: called from the next dispatch on
        "end\n"
        "UpdateBeat:Add(a, {tag = 'a'})\n"
        "UpdateBeat:Add(b)\n"
        "UpdateBeat:Add(function() error('listener fails') end)\n"
        "LateUpdateBeat:Add(function() log[#log + 1] = 'L' end)");
    frame(0.5);
    frame(0.5);
    EXPECT_EQ(eval<std::string>("table.concat(log, ' ')"), "a0.5 L a0.5 late L");
    // This is the fixture's captured engine log. The Lua global with the same name holds the order
    // of calls.
    auto errors = log.errors();
    ASSERT_EQ(errors.size(), 2u);  // the failing listener, once per frame, the others unaffected
    EXPECT_NE(errors[0].text.find("listener fails"), std::string::npos);
    EXPECT_NE(errors[0].stack.find("stack traceback"), std::string::npos);
    // The second frame adds late once more, but the count stays at 3: a, the failing listener and
    // late.
    EXPECT_EQ(eval<int>("UpdateBeat:Count()"), 3);
}

TEST_F(RuntimeTest, RoutinesWaitForFramesSecondsEndOfFrameAndConditions) {
    defineFrame();
    run("log = {}\n"
        "function note(s) log[#log + 1] = s end\n"
        "ready = false\n"
        "StartCoroutine(function(x) note('start' .. x) WaitForFrames(2) note('frames') end, 1)\n"
        "StartCoroutine(function() WaitForSeconds(0.25) note('seconds') end)\n"
        "StartCoroutine(function() WaitForEndOfFrame() note('end') coroutine.yield() note('next') end)\n"
        "StartCoroutine(function() WaitUntil(function() return ready end) note('ready') end)\n"
        "UpdateBeat:Add(function() note('|') end)");
    // A routine runs up to its first wait inside StartCoroutine itself, and extra arguments go to
    // its function, so 'start1' is there before any frame.
    EXPECT_EQ(eval<std::string>("table.concat(log, ' ')"), "start1");
    frame(0.1);  // frame 1
    frame(0.1);  // frame 2
    run("ready = true");
    frame(0.1);  // frame 3: 0.3 s
    // Each '|' comes from the update listener, which runs before the routines resume. 'end'
    // follows in frame 1's last phase, and the plain yield after it resumes in frame 2. After
    // frame 2 only 0.2 s have passed, so the 0.25 s wait ends in frame 3.
    EXPECT_EQ(eval<std::string>("table.concat(log, ' ')"), "start1 | end | frames next | seconds ready");
    EXPECT_EQ(eval<int>("Runtime.Routines.count()"), 0);
}

TEST_F(RuntimeTest, StoppedAndFailingRoutinesEndAlone) {
    defineFrame();
    run("ticks, other = 0, 0\n"
        "h = StartCoroutine(function() while true do ticks = ticks + 1 WaitForFrames(1) end end)\n"
        "StartCoroutine(function() WaitForFrames(1) error('routine breaks') end)\n"
        "StartCoroutine(function() while true do other = other + 1 coroutine.yield() end end)");
    frame();
    frame();
    run("StopCoroutine(h)");
    frame();
    EXPECT_EQ(eval<int>("ticks"), 3);  // once at start, then frames 1 and 2
    // A plain yield resumes once per frame: once at the start and then three frames make 4, so the
    // stopped and the failing routine did not disturb this one.
    EXPECT_EQ(eval<int>("other"), 4);
    auto errors = log.errors();
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_NE(errors[0].text.find("routine breaks"), std::string::npos);
    EXPECT_EQ(errorOf("WaitForFrames(1)"),
              "test:1: WaitForFrames must be called inside a routine started with StartCoroutine");
}

}  // namespace
}  // namespace fern::lua::test
