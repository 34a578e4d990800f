#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <utility>
#include <vector>

namespace fern {

// The clock of simulated SDKs: an event is handed over a whole number of frames after the call that caused
// it, as a vendor SDK's callback would arrive on a later frame, never inside that call. Events due in the
// same frame run in the order they were scheduled. pump() runs once per frame (SdkSimulators wires it to the
// frame hooks, before any component's update).
//
// Frames are counted by the clock given (the engine's frame count), so an event caused anywhere in frame N,
// even by another frame hook that runs before the pump, is due in frame N + delay at the earliest. Without a
// clock, the pumps themselves are counted.
class SdkSchedule {
public:
    using Clock = std::function<std::uint64_t()>;

    SdkSchedule() = default;
    explicit SdkSchedule(Clock clock) : clock_(std::move(clock)) {}

    // `frames` below 1 counts as 1: nothing is ever delivered in the frame of the call.
    void after(int frames, std::function<void()> event);
    // Advances one frame and runs what is due; returns how many ran. Events scheduled by a running event
    // wait for a later pump.
    std::size_t pump();
    std::size_t pending() const { return events_.size(); }
    void clear() { events_.clear(); }

private:
    struct Entry {
        std::uint64_t dueFrame;
        std::uint64_t order;
        std::function<void()> event;
    };
    std::uint64_t now() const { return clock_ ? clock_() : frame_; }

    Clock clock_;
    std::vector<Entry> events_;
    std::uint64_t frame_ = 0;
    std::uint64_t nextOrder_ = 0;
};

}  // namespace fern
