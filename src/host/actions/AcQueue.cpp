/*
 * Runs a list of actions one after another on one target. A tick updates the current step; once
 * finished, it is recovered and the next one starts in that same tick, to be updated from the next
 * tick on. After the last step the pass is counted, and the queue ends or starts over.
 */
#include "host/actions/AcQueue.h"

#include "engine/core/Log.h"
#include "engine/core/SceneObject.h"

namespace fern::host::Game {

void AcQueue::addAction(std::shared_ptr<AcAction> action) {
    if (!action) {
        Log::warning("AcQueue.addAction: no action given, nothing is added");
        return;
    }
    m_actions.push_back(std::move(action));
}

void AcQueue::runStep() {
    // Held for the call: a step's start may run a script that changes this queue's steps.
    std::shared_ptr<AcAction> step = m_actions[static_cast<size_t>(m_index)];
    step->runWidthTarget(m_target.get());
}

void AcQueue::runWidthTarget(SceneObject* target) {
    AcAction::runWidthTarget(target);
    if (m_actions.empty()) {
        m_finish = true;
        return;
    }
    m_finish = false;
    m_index = 0;
    runStep();
}

void AcQueue::updateAction() {
    if (m_finish) return;
    if (m_index < 0 || static_cast<size_t>(m_index) >= m_actions.size()) {
        // A queue without steps that was recovered but not run again: there is nothing to do.
        m_finish = true;
        return;
    }
    std::shared_ptr<AcAction> step = m_actions[static_cast<size_t>(m_index)];
    // A frozen step is not moved on, which holds the queue here unless the step already counts as
    // finished.
    if (step->m_active) step->updateAction();
    if (!step->finish()) return;
    step->recover();
    ++m_index;
    if (static_cast<size_t>(m_index) < m_actions.size()) {
        runStep();
        return;
    }
    addLoops(1);
    // With m_MaxLoops 2 the first pass gives 1 and starts over, the second gives 2 and ends. A
    // count rising from 0 never meets a limit of 0 or below, so such a queue runs without end.
    if (m_loops == m_MaxLoops) {
        m_finish = true;
        return;
    }
    m_index = 0;
    runStep();
}

void AcQueue::recover() {
    // The size is read again on each round and the step is held during its call, so a step that
    // changes the list does not upset the loop.
    for (size_t i = 0; i < m_actions.size(); ++i) {
        std::shared_ptr<AcAction> step = m_actions[i];
        step->recover();
    }
    m_finish = false;
    m_index = 0;
    m_loops = 0;
}

void AcQueue::OnExit() {
    for (size_t i = 0; i < m_actions.size(); ++i) {
        std::shared_ptr<AcAction> step = m_actions[i];
        step->OnExit();
    }
}

}  // namespace fern::host::Game
