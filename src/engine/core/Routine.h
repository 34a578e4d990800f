#pragma once

#include <concepts>
#include <coroutine>
#include <functional>
#include <memory>
#include <type_traits>
#include <utility>

namespace fern {

class Component;
class RoutineScheduler;
class Time;

// What a suspended routine waits for. Every wait except end-of-frame is checked in the routine phase (after
// update) of frames later than the one it was entered in.
struct RoutineWait {
    enum class Kind { None, Frames, ScaledSeconds, RealSeconds, EndOfFrame, Until };
    Kind kind = Kind::None;
    int frame = 0;                    // frame count when the wait began
    int frames = 1;                   // Frames: how many frames to skip
    double until = 0.0;               // ScaledSeconds / RealSeconds: clock value that ends the wait
    std::function<bool()> predicate;  // Until: true ends the wait
};

// The run-time record of one started routine, shared by the scheduler and the handles given out.
struct RoutineState {
    RoutineScheduler* scheduler = nullptr;
    const Time* time = nullptr;
    Component* owner = nullptr;
    std::coroutine_handle<> root;     // owned: destroying it destroys every nested frame too
    std::coroutine_handle<> current;  // innermost frame, the one to resume
    RoutineWait wait;
    bool running = false;
    bool finished = false;
    bool stopped = false;
    bool failed = false;
};

// Wait descriptions for co_await inside a Routine.
struct WaitFrames {
    int count = 1;
};
struct WaitSeconds {
    double seconds = 0.0;
};
struct WaitRealSeconds {
    double seconds = 0.0;
};
struct WaitEndOfFrame {};
struct WaitUntil {
    std::function<bool()> predicate;
};

inline WaitFrames nextFrame() {
    return {1};
}
inline WaitFrames frames(int count) {
    return {count < 1 ? 1 : count};
}
// Scaled time: with a time scale of 0 it never ends.
inline WaitSeconds seconds(double s) {
    return {s};
}
inline WaitRealSeconds realSeconds(double s) {
    return {s};
}
// Resumes after this frame's rendering.
inline WaitEndOfFrame endOfFrame() {
    return {};
}
inline WaitUntil until(std::function<bool()> predicate) {
    return {std::move(predicate)};
}

// Anything with `bool isDone() const` can be awaited: web requests, background writes.
template <class T>
concept Awaitable = requires(const T& t) {
    { t.isDone() } -> std::convertible_to<bool>;
};

// The return type of a routine: a C++20 coroutine run across frames by the engine, owned by a component
// (Component::startRoutine). The body runs at once up to its first wait. Nested routines are awaited with
// `co_await other()`: the outer one continues as soon as the inner one returns.
class [[nodiscard]] Routine {
public:
    struct promise_type;
    using Handle = std::coroutine_handle<promise_type>;

    struct WaitAwaiter {
        RoutineState* state;
        RoutineWait wait;
        bool ready;
        bool await_ready() const noexcept { return ready; }
        void await_suspend(std::coroutine_handle<>) { state->wait = std::move(wait); }
        void await_resume() const noexcept {}
    };

    // Owns the nested routine's frame while the outer one waits for it.
    struct NestedAwaiter {
        RoutineState* state;
        Handle child;
        NestedAwaiter(RoutineState* s, Handle c) : state(s), child(c) {}
        NestedAwaiter(NestedAwaiter&& other) noexcept
            : state(other.state), child(std::exchange(other.child, {})) {}
        NestedAwaiter(const NestedAwaiter&) = delete;
        NestedAwaiter& operator=(const NestedAwaiter&) = delete;
        NestedAwaiter& operator=(NestedAwaiter&&) = delete;
        ~NestedAwaiter() {
            if (child) child.destroy();
        }
        bool await_ready() const noexcept { return !child; }
        std::coroutine_handle<> await_suspend(std::coroutine_handle<> parent) noexcept;
        void await_resume() const noexcept {}
    };

    struct FinalAwaiter {
        bool await_ready() const noexcept { return false; }
        std::coroutine_handle<> await_suspend(Handle self) noexcept;
        void await_resume() const noexcept {}
    };

    struct promise_type {
        RoutineState* state = nullptr;
        std::coroutine_handle<> parent;  // the routine awaiting this one, when nested

        Routine get_return_object() { return Routine(Handle::from_promise(*this)); }
        std::suspend_always initial_suspend() const noexcept { return {}; }
        FinalAwaiter final_suspend() const noexcept { return {}; }
        void return_void() const noexcept {}
        void unhandled_exception();

        WaitAwaiter await_transform(WaitFrames w);
        WaitAwaiter await_transform(WaitSeconds w);
        WaitAwaiter await_transform(WaitRealSeconds w);
        WaitAwaiter await_transform(WaitEndOfFrame w);
        WaitAwaiter await_transform(WaitUntil w);
        NestedAwaiter await_transform(Routine&& child) { return NestedAwaiter(state, child.release()); }

        // The awaited object lives in the coroutine frame across the suspension (a local, or a temporary of
        // the co_await expression), so watching it by address is safe.
        template <class T>
        requires Awaitable<std::remove_cvref_t<T>> WaitAwaiter await_transform(T&& object) {
            const auto* watched = &object;
            return untilDone([watched] { return static_cast<bool>(watched->isDone()); });
        }
        template <Awaitable T>
        WaitAwaiter await_transform(T* object) {
            if (!object) return untilDone([] { return true; });
            return untilDone([object] { return static_cast<bool>(object->isDone()); });
        }
        template <Awaitable T>
        WaitAwaiter await_transform(std::shared_ptr<T> object) {
            if (!object) return untilDone([] { return true; });
            return untilDone([object = std::move(object)] { return static_cast<bool>(object->isDone()); });
        }

    private:
        WaitAwaiter untilDone(std::function<bool()> predicate);
    };

    Routine() = default;
    Routine(Routine&& other) noexcept : handle_(std::exchange(other.handle_, {})) {}
    Routine& operator=(Routine&& other) noexcept {
        if (this != &other) {
            reset();
            handle_ = std::exchange(other.handle_, {});
        }
        return *this;
    }
    Routine(const Routine&) = delete;
    Routine& operator=(const Routine&) = delete;
    ~Routine() { reset(); }

    bool valid() const { return static_cast<bool>(handle_); }
    // Hands the frame over to the scheduler, which destroys it from then on.
    Handle release() { return std::exchange(handle_, {}); }

private:
    explicit Routine(Handle h) : handle_(h) {}
    void reset() {
        if (handle_) handle_.destroy();
        handle_ = {};
    }
    Handle handle_;
};

// A weak handle on a started routine, for stopRoutine(). Reads as not running once the routine ended.
class RoutineHandle {
public:
    RoutineHandle() = default;
    explicit RoutineHandle(std::weak_ptr<RoutineState> state) : state_(std::move(state)) {}
    bool running() const {
        auto s = state_.lock();
        return s && !s->finished && !s->stopped;
    }
    std::shared_ptr<RoutineState> lock() const { return state_.lock(); }
    explicit operator bool() const { return running(); }
    bool operator==(const RoutineHandle& other) const { return lock() == other.lock(); }

private:
    std::weak_ptr<RoutineState> state_;
};

}  // namespace fern
