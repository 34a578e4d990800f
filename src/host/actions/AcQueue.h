#pragma once

#include <memory>
#include <vector>

#include "host/actions/AcAction.h"

namespace fern::host::Game {

// Runs its steps one after another on its own target, as many passes as m_MaxLoops asks. A step starts in
// the tick in which the one before it ends and advances from the next tick on, so every step, a callback
// step too, takes at least one tick. The queue resets (recover) each step after it finishes, and so a
// step that is itself a queue runs all of its passes again on every pass of the outer queue.
class AcQueue : public AcAction {
public:
    FERN_OBJECT(AcQueue, AcAction)

    AcQueue() = default;

    int ActionCount() const { return static_cast<int>(m_actions.size()); }
    // Appends a step; null is ignored.
    void addAction(std::shared_ptr<AcAction> action);

    void runWidthTarget(SceneObject* target) override;
    void updateAction() override;
    void recover() override;
    bool finish() const override { return m_finish; }
    // OnExit of every step, first to last.
    void OnExit() override;
    // Takes the place that timed actions give their onRepeat; a queue does nothing there.
    virtual void onRepeat() {}

    bool m_finish = false;
    int32_t m_index = 0;
    std::vector<std::shared_ptr<AcAction>> m_actions;

private:
    // Starts step m_index on the queue's target.
    void runStep();
};

}  // namespace fern::host::Game
