/*
 * Carries routines across their waits. await_transform() turns what a body awaits into a
 * RoutineWait stamped with the current frame, and the awaiter stores it in the shared RoutineState
 * on suspension. Nested routines pass control directly by returning the next handle from
 * await_suspend(), while state->current follows the innermost frame.
 */
#include "engine/core/Routine.h"

#include <exception>
#include <string>

#include "engine/core/Log.h"
#include "engine/core/Time.h"

namespace fern {

namespace {

RoutineWait timedWait(const RoutineState* state, RoutineWait::Kind kind, double seconds) {
    RoutineWait w;
    w.kind = kind;
    w.frame = state->time->frameCount();
    double now = kind == RoutineWait::Kind::ScaledSeconds ? state->time->exactTime()
                                                          : state->time->exactUnscaledTime();
    // A deadline on the chosen clock: 0.5 seconds begun at 12.0 end at 12.5.
    w.until = now + seconds;
    return w;
}

}  // namespace

std::coroutine_handle<> Routine::NestedAwaiter::await_suspend(std::coroutine_handle<> parent) noexcept {
    promise_type& p = child.promise();
    // Must be set before the child runs, since its own waits read state->time.
    p.state = state;
    p.parent = parent;
    state->current = child;
    return child;
}

std::coroutine_handle<> Routine::FinalAwaiter::await_suspend(Handle self) noexcept {
    promise_type& p = self.promise();
    RoutineState* state = p.state;
    // After a failure the parent is not resumed: the whole routine finishes, and the no-op handle
    // returns control to whoever resumed it.
    if (p.parent && !state->failed) {
        state->current = p.parent;
        return p.parent;
    }
    state->finished = true;
    return std::noop_coroutine();
}

void Routine::promise_type::unhandled_exception() {
    std::string what = "unknown exception";
    try {
        // Rethrowing recovers the exception's type; one not derived from std::exception keeps the
        // default text.
        throw;
    } catch (const std::exception& e) {
        what = e.what();
    } catch (...) {
    }
    Log::exception("routine ended by an exception: " + what, "");
    if (state) state->failed = true;
}

Routine::WaitAwaiter Routine::promise_type::await_transform(WaitFrames w) {
    RoutineWait wait;
    wait.kind = RoutineWait::Kind::Frames;
    wait.frame = state->time->frameCount();
    // WaitFrames can be built without frames(), so zero and negative counts are raised to 1 here
    // too.
    wait.frames = w.count < 1 ? 1 : w.count;
    return {state, std::move(wait), false};
}

Routine::WaitAwaiter Routine::promise_type::await_transform(WaitSeconds w) {
    return {state, timedWait(state, RoutineWait::Kind::ScaledSeconds, w.seconds), false};
}

Routine::WaitAwaiter Routine::promise_type::await_transform(WaitRealSeconds w) {
    return {state, timedWait(state, RoutineWait::Kind::RealSeconds, w.seconds), false};
}

Routine::WaitAwaiter Routine::promise_type::await_transform(WaitEndOfFrame) {
    RoutineWait wait;
    wait.kind = RoutineWait::Kind::EndOfFrame;
    wait.frame = state->time->frameCount();
    return {state, std::move(wait), false};
}

Routine::WaitAwaiter Routine::promise_type::await_transform(WaitUntil w) {
    return untilDone(std::move(w.predicate));
}

Routine::WaitAwaiter Routine::promise_type::untilDone(std::function<bool()> predicate) {
    RoutineWait wait;
    wait.kind = RoutineWait::Kind::Until;
    wait.frame = state->time->frameCount();
    // Already true: go on without giving up the frame.
    bool ready = !predicate || predicate();
    // Moved only after the check above has called it. An empty predicate counts as already true.
    wait.predicate = std::move(predicate);
    return {state, std::move(wait), ready};
}

}  // namespace fern
