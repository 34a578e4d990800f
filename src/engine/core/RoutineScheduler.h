#pragma once

#include <memory>
#include <vector>

#include "engine/core/Routine.h"

namespace fern {

class Time;

// Runs the routines of every component: resumes those whose wait is over in the routine phase (after update)
// and, after rendering, those waiting for the end of the frame. A routine stopped while it runs (it stops
// itself, or its owner is destroyed from inside it) keeps running to its next wait and is ended there.
class RoutineScheduler {
public:
    explicit RoutineScheduler(const Time& time);
    ~RoutineScheduler();
    RoutineScheduler(const RoutineScheduler&) = delete;
    RoutineScheduler& operator=(const RoutineScheduler&) = delete;

    // Runs the routine's first segment at once.
    RoutineHandle start(Component* owner, Routine routine);
    void stop(const RoutineHandle& handle);
    void stopAllOf(Component* owner);
    void stopAll();

    void runFramePhase();
    void runEndOfFramePhase();

    // Routines not yet ended.
    size_t activeCount() const;

private:
    void resume(const std::shared_ptr<RoutineState>& state);
    void stop(RoutineState& state);
    void end(RoutineState& state);
    bool ready(RoutineState& state);
    void compact();

    const Time& time_;
    std::vector<std::shared_ptr<RoutineState>> routines_;
    int depth_ = 0;
};

}  // namespace fern
