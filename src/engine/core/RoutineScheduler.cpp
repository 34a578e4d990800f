/*
 * Drives coroutines kept as shared RoutineState entries in one list. start() runs a routine to its
 * first suspension; later passes resume it when its wait is over, and both stopping and finishing
 * lead to end(), which frees the coroutine frame. User code runs inside resume() and during frame
 * destruction and may call back in here, so depth_ counts the nesting and entries leave the list
 * only while it is zero.
 */
#include "engine/core/RoutineScheduler.h"

#include <exception>
#include <string>

#include "engine/core/Component.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"

namespace fern {

RoutineScheduler::RoutineScheduler(const Time& time) : time_(time) {}

RoutineScheduler::~RoutineScheduler() {
    stopAll();
}

RoutineHandle RoutineScheduler::start(Component* owner, Routine routine) {
    if (!routine.valid()) return {};
    auto state = std::make_shared<RoutineState>();
    Routine::Handle handle = routine.release();
    handle.promise().state = state.get();
    state->scheduler = this;
    state->time = &time_;
    state->owner = owner;
    state->root = handle;
    state->current = handle;
    // The count and the list entry come before resume(), because the first segment may already
    // finish or stop the routine, and that takes one off the count again.
    if (owner) ++owner->routineCount_;
    routines_.push_back(state);
    resume(state);
    return RoutineHandle(state);
}

void RoutineScheduler::stop(const RoutineHandle& handle) {
    if (auto state = handle.lock(); state && state->scheduler == this) stop(*state);
}

void RoutineScheduler::stop(RoutineState& state) {
    if (state.finished || state.stopped) return;
    state.stopped = true;
    // Giving up the owner here lowers its count at once, even if the frame lives on; end() then
    // finds no owner and does not subtract a second time.
    if (state.owner) {
        --state.owner->routineCount_;
        state.owner = nullptr;
    }
    // A running routine cannot lose its frame under its feet: resume() ends it once it suspends.
    if (!state.running) end(state);
}

void RoutineScheduler::stopAllOf(Component* owner) {
    if (!owner || owner->routineCount_ == 0) return;
    // Index loop: stopping destroys frames, whose locals may start or stop other routines.
    for (size_t i = 0; i < routines_.size() && owner->routineCount_ > 0; ++i) {
        std::shared_ptr<RoutineState> state = routines_[i];
        if (state->owner == owner) stop(*state);
    }
}

void RoutineScheduler::stopAll() {
    for (size_t i = 0; i < routines_.size(); ++i) {
        std::shared_ptr<RoutineState> state = routines_[i];
        stop(*state);
        if (!state->running) end(*state);
    }
    // During a phase the entries stay, since the loop up the stack still indexes the list;
    // compact() drops them later.
    if (depth_ == 0) routines_.clear();
}

void RoutineScheduler::end(RoutineState& state) {
    state.finished = true;
    if (state.owner) {
        --state.owner->routineCount_;
        state.owner = nullptr;
    }
    // Both handles are cleared before destroy(), so a nested end() from a destructor in the frame
    // finds no root and cannot destroy it twice.
    if (state.root) {
        std::coroutine_handle<> root = state.root;
        state.root = {};
        state.current = {};
        root.destroy();
    }
}

void RoutineScheduler::resume(const std::shared_ptr<RoutineState>& state) {
    state->running = true;
    state->wait = {};
    ++depth_;
    state->current.resume();
    --depth_;
    state->running = false;
    if (state->finished || state->stopped || state->failed) end(*state);
}

bool RoutineScheduler::ready(RoutineState& state) {
    const RoutineWait& w = state.wait;
    const int frame = time_.frameCount();
    switch (w.kind) {
        case RoutineWait::Kind::None:
            return true;
        case RoutineWait::Kind::Frames:
            // A wait of 2 frames begun in frame 10 is over from frame 12 on.
            return frame - w.frame >= w.frames;
        case RoutineWait::Kind::ScaledSeconds:
            // The frame test makes even a wait of zero seconds last until a later frame.
            return frame > w.frame && time_.exactTime() >= w.until;
        case RoutineWait::Kind::RealSeconds:
            return frame > w.frame && time_.exactUnscaledTime() >= w.until;
        case RoutineWait::Kind::EndOfFrame:
            return false;
        case RoutineWait::Kind::Until:
            if (frame <= w.frame) return false;
            try {
                return !w.predicate || w.predicate();
            } catch (const std::exception& e) {
                Log::exception(std::string("routine wait condition threw: ") + e.what(), "");
            } catch (...) {
                Log::exception("routine wait condition threw", "");
            }
            stop(state);
            return false;
    }
    return false;
}

void RoutineScheduler::runFramePhase() {
    ++depth_;
    // Routines started during the pass land beyond n; they have just run their first segment and
    // wait for a later pass.
    const size_t n = routines_.size();
    for (size_t i = 0; i < n; ++i) {
        std::shared_ptr<RoutineState> state = routines_[i];
        if (state->finished || state->stopped || state->running) continue;
        // The wait condition is user code and may stop this routine yet return true.
        if (ready(*state) && !state->stopped) resume(state);
    }
    --depth_;
    compact();
}

void RoutineScheduler::runEndOfFramePhase() {
    ++depth_;
    const size_t n = routines_.size();
    for (size_t i = 0; i < n; ++i) {
        std::shared_ptr<RoutineState> state = routines_[i];
        if (state->finished || state->stopped || state->running) continue;
        if (state->wait.kind == RoutineWait::Kind::EndOfFrame) resume(state);
    }
    --depth_;
    compact();
}

size_t RoutineScheduler::activeCount() const {
    size_t n = 0;
    for (const auto& s : routines_)
        if (!s->finished && !s->stopped) ++n;
    return n;
}

void RoutineScheduler::compact() {
    if (depth_ != 0) return;
    std::erase_if(routines_, [](const std::shared_ptr<RoutineState>& s) { return s->finished; });
}

}  // namespace fern
