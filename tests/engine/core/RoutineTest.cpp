/*
 * Checks when coroutine routines started on a component resume, and what ends them. The fixture
 * makes one owner object with a Recorder as host; routine bodies write marks with the current
 * frame number into the same journal as the component's calls, so expectations such as "one@1" fix
 * both order and frame. A routine runs at once up to its first wait, then goes on during later
 * engine steps. The tests go through each kind of wait, nesting, and ending by stop, deactivation,
 * destruction or exception.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <memory>
#include <stdexcept>

#include "CoreTestSupport.h"
#include "engine/core/Routine.h"
#include "engine/core/World.h"

namespace fern::test {
namespace {

using ::testing::ElementsAre;

// Something finished from outside, the way a web request is.
struct FakeRequest {
    bool done = false;
    // Polling this is all a wait needs; such an object can be awaited directly or through a
    // shared_ptr.
    bool isDone() const { return done; }
};

class RoutineTest : public EngineTest {
protected:
    // Clearing last drops the host's awake and onEnable lines, so each test begins with an empty
    // journal.
    void SetUp() override {
        EngineTest::SetUp();
        owner = SceneObject::create("Owner");
        host = owner->addComponent<Recorder>("r");
        journal.clear();
    }
    // Steps one frame and returns what the routines logged in it, tagged with the frame count.
    void frame(double dt = 0.1) { engine->step(dt); }
    // Marks made before the first step carry frame 0.
    void mark(const std::string& what) {
        journal.push_back(what + "@" + std::to_string(engine->time().frameCount()));
    }
    // Drops the host's per-frame calls but keeps onDisable and onDestroy, which the tests on
    // stopping compare against.
    Journal routineLines() const { return without({"start", "update", "lateUpdate", "fixedUpdate"}); }

    SceneObject* owner = nullptr;
    Recorder* host = nullptr;
};

TEST_F(RoutineTest, FirstSegmentRunsAtOnceAndNextFrameWaitsOneFrame) {
    // Kept in a local variable for the whole test: a coroutine lambda reads its captures from the
    // closure object, not from its own frame, so a temporary closure would be gone by the first
    // resume.
    auto body = [this]() -> Routine {
        mark("begin");
        co_await nextFrame();
        mark("one");
        co_await frames(2);
        mark("three");
    };
    RoutineHandle h = host->startRoutine(body());
    EXPECT_TRUE(h.running());
    for (int i = 0; i < 4; ++i)
        frame();
    // One frame after 0 is 1, and two more make 3; the fourth step adds nothing, as the routine
    // has ended.
    EXPECT_THAT(routineLines(), ElementsAre("begin@0", "one@1", "three@3"));
    EXPECT_FALSE(h.running());
}

// Fixes the places of the two waits within one frame: nextFrame resumes between update and
// lateUpdate, endOfFrame after the render callbacks of that same frame.
TEST_F(RoutineTest, RoutinesResumeAfterUpdateAndEndOfFrameAfterRendering) {
    engine->addRenderCallback([this] { journal.push_back("render"); });
    auto body = [this]() -> Routine {
        co_await nextFrame();
        journal.push_back("resumed");
        co_await endOfFrame();
        journal.push_back("endOfFrame");
    };
    host->startRoutine(body());
    frame(0.01);
    EXPECT_THAT(without({"fixedUpdate", "start"}),
                ElementsAre("r.update", "resumed", "r.lateUpdate", "render", "endOfFrame"));
}

TEST_F(RoutineTest, ScaledSecondsFreezeWithTimeScaleZeroButRealSecondsGoOn) {
    auto scaled = [this]() -> Routine {
        co_await seconds(0.25);
        mark("scaled");
    };
    auto real = [this]() -> Routine {
        co_await realSeconds(0.25);
        mark("real");
    };
    host->startRoutine(scaled());
    host->startRoutine(real());
    engine->time().setTimeScale(0.0f);
    for (int i = 0; i < 5; ++i)
        frame();  // 0.5 s of real time
    // Real time reaches 0.3 s, the first value past 0.25, in the third frame. The scaled wait has
    // not moved at all.
    EXPECT_THAT(routineLines(), ElementsAre("real@3"));
    engine->time().setTimeScale(1.0f);
    frame();
    frame();
    EXPECT_THAT(routineLines(), ElementsAre("real@3"));
    frame();
    // The scaled wait begins counting at frame 6 and passes 0.25 s with the third frame of 0.1 s,
    // which is frame 8.
    EXPECT_THAT(routineLines(), ElementsAre("real@3", "scaled@8"));
}

TEST_F(RoutineTest, ZeroSecondsStillGivesUpTheFrame) {
    auto body = [this]() -> Routine {
        co_await seconds(0);
        mark("after");
    };
    host->startRoutine(body());
    // Even a wait of zero suspends, so nothing is logged until a frame has been stepped.
    EXPECT_TRUE(routineLines().empty());
    frame();
    EXPECT_THAT(routineLines(), ElementsAre("after@1"));
}

TEST_F(RoutineTest, UntilAndDoneObjectsAreCheckedEveryFrame) {
    int counter = 0;
    auto waiter = [&]() -> Routine {
        co_await until([&] { return counter >= 3; });
        mark("until");
    };
    auto request = std::make_shared<FakeRequest>();
    FakeRequest local;
    // The shared pointer is captured by value and the plain request by reference, to cover both
    // ways of waiting.
    auto awaitsRequests = [&, request]() -> Routine {
        co_await request;
        mark("shared");
        co_await local;
        mark("local");
        FakeRequest finished{true};
        co_await finished;  // already done: no frame is lost
        mark("finished");
    };
    host->startRoutine(waiter());
    host->startRoutine(awaitsRequests());
    for (int i = 0; i < 3; ++i) {
        // Raised before the step, so the condition first holds within frame 3.
        ++counter;
        frame();
    }
    EXPECT_THAT(routineLines(), ElementsAre("until@3"));
    request->done = true;
    frame();
    local.done = true;
    frame();
    // Each wait ends in the frame that follows its flag. The last request is done beforehand, so
    // "finished" shares frame 5 with "local".
    EXPECT_THAT(routineLines(), ElementsAre("until@3", "shared@4", "local@5", "finished@5"));
}

// An awaited routine starts inside the outer one without giving up the frame, and its return
// continues the outer one in the same frame. So a.out, outer.middle and b.in all carry frame 1.
TEST_F(RoutineTest, NestedRoutinesContinueTheOuterOneWhenTheyReturn) {
    auto inner = [this](std::string name) -> Routine {
        mark(name + ".in");
        co_await nextFrame();
        mark(name + ".out");
    };
    auto outer = [&]() -> Routine {
        mark("outer.begin");
        co_await inner("a");
        mark("outer.middle");
        co_await inner("b");
        mark("outer.end");
    };
    RoutineHandle h = host->startRoutine(outer());
    for (int i = 0; i < 3; ++i)
        frame();
    EXPECT_THAT(routineLines(), ElementsAre("outer.begin@0", "a.in@0", "a.out@1", "outer.middle@1", "b.in@1",
                                            "b.out@2", "outer.end@2"));
    EXPECT_FALSE(h.running());
}

TEST_F(RoutineTest, StoppingEndsTheRoutineAndDestroysItsFrame) {
    auto guard = std::make_shared<int>(0);
    std::weak_ptr<int> watch = guard;
    // Holding the pointer as a by-value parameter puts it into the coroutine's frame. It is the
    // only owner after the move below, so the weak pointer expires exactly when that frame is
    // destroyed.
    auto body = [this](std::shared_ptr<int> held) -> Routine {
        (void)held;
        for (;;) {
            co_await nextFrame();
            mark("tick");
        }
    };
    RoutineHandle h = host->startRoutine(body(std::move(guard)));
    frame();
    host->stopRoutine(h);
    EXPECT_FALSE(h.running());
    // No step lies between the stop and this check, so the frame is destroyed inside stopRoutine.
    EXPECT_TRUE(watch.expired());
    frame();
    EXPECT_THAT(routineLines(), ElementsAre("tick@1"));
}

TEST_F(RoutineTest, DeactivatingTheObjectStopsItsRoutinesButDisablingTheComponentDoesNot) {
    auto ticker = [this](std::string name) -> Routine {
        for (;;) {
            co_await nextFrame();
            mark(name);
        }
    };
    RoutineHandle h = host->startRoutine(ticker("t"));
    host->setEnabled(false);
    frame();
    EXPECT_TRUE(h.running());
    owner->setActive(false);
    EXPECT_FALSE(h.running());
    frame();
    // Only one onDisable: the component was already disabled when its object was switched off.
    EXPECT_THAT(routineLines(), ElementsAre("r.onDisable", "t@1"));

    LogCapture log;
    // Starting on an inactive object gives back a handle that is not running and logs the reason.
    RoutineHandle refused = host->startRoutine(ticker("never"));
    EXPECT_FALSE(refused.running());
    EXPECT_TRUE(log.contains("the object is inactive"));
}

TEST_F(RoutineTest, DestroyingTheOwnerStopsItsRoutines) {
    auto ticker = [this]() -> Routine {
        for (;;) {
            co_await nextFrame();
            mark("tick");
        }
    };
    RoutineHandle h = host->startRoutine(ticker());
    // The owner is torn down only when the frame ends, yet its routines stop at once.
    engine->world().destroy(owner);
    EXPECT_FALSE(h.running());
    frame();
    EXPECT_THAT(routineLines(), ElementsAre("r.onDisable", "r.onDestroy"));
    EXPECT_EQ(engine->world().routines().activeCount(), 0u);
}

TEST_F(RoutineTest, ARoutineMayStopItselfOrDestroyItsOwner) {
    // Declared ahead of the routine that captures it and filled when startRoutine returns. The
    // routine gives up its first frame before reading it, so the handle is set by then.
    RoutineHandle self;
    auto stopper = [&]() -> Routine {
        co_await nextFrame();
        // Stopping from within cannot cut off the segment that is running; it takes effect at the
        // next wait.
        host->stopRoutine(self);
        mark("after-stop");  // runs on to the next wait
        co_await nextFrame();
        mark("never");
    };
    self = host->startRoutine(stopper());
    auto destroyer = [&]() -> Routine {
        co_await nextFrame();
        // This routine runs on another object, so the owner and the host's routines go away while
        // the routines are being resumed.
        engine->world().destroyImmediate(owner);
    };
    SceneObject* other = SceneObject::create("Other");
    other->addComponent<Recorder>("o")->startRoutine(destroyer());
    frame();
    frame();
    EXPECT_THAT(without({"start", "update", "lateUpdate", "fixedUpdate", "awake", "onEnable"}),
                ElementsAre("after-stop@1", "r.onDisable", "r.onDestroy"));
}

TEST_F(RoutineTest, AnExceptionEndsOnlyThatRoutine) {
    LogCapture log;
    auto thrower = []() -> Routine {
        co_await nextFrame();
        throw std::runtime_error("routine broke");
        co_return;
    };
    auto inner = []() -> Routine {
        co_await nextFrame();
        throw std::runtime_error("inner broke");
    };
    auto outer = [&]() -> Routine {
        // The inner exception ends this routine as well, so the mark after it is not reached.
        co_await inner();
        mark("never");
    };
    // Runs on the same host as the failing routines and must get through both frames untouched.
    auto steady = [this]() -> Routine {
        co_await nextFrame();
        co_await nextFrame();
        mark("steady");
    };
    RoutineHandle a = host->startRoutine(thrower());
    RoutineHandle b = host->startRoutine(outer());
    host->startRoutine(steady());
    frame();
    frame();
    EXPECT_FALSE(a.running());
    EXPECT_FALSE(b.running());
    EXPECT_TRUE(log.contains("routine broke"));
    EXPECT_TRUE(log.contains("inner broke"));
    EXPECT_THAT(routineLines(), ElementsAre("steady@2"));
}

}  // namespace
}  // namespace fern::test
