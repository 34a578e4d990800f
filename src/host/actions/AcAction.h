#pragma once

#include <cstdint>
#include <memory>

#include "engine/core/Object.h"
#include "engine/core/Ref.h"
#include "engine/math/Vector3.h"

namespace fern {
class SceneObject;
}

namespace fern::host::Game {

class AcQueue;

// A small timed change of one scene object, its target: a move, a turn, a fade, a wait, a callback, or a
// sequence of such steps. Actions are plain objects held through shared pointers by whoever uses them (a
// script, a queue, the running lists of a UIBaseItem); they are not components. A UIBaseItem is the only
// thing that ticks them: runAction starts an action on the element's object, and from the next frame on
// the element calls update() once per frame until finish() turns true.
//
// The overridable entries, in their fixed order: runWidthTarget, updateAction, recover, finish, OnExit.
// Overrides of runWidthTarget call the base first.
class AcAction : public Object {
public:
    FERN_OBJECT(AcAction, Object)

    AcAction() = default;
    ~AcAction() override = default;

    // Sets the number of passes (0 or below: without end) and starts counting again; returns the action.
    AcAction* setRepeat(int32_t times);
    bool Active() const { return m_active; }
    void setActive(bool active) { m_active = active; }

    // Takes `target` as the object to work on.
    virtual void runWidthTarget(SceneObject* target);
    // One time step; a frozen action (Active false) keeps its state.
    void update() {
        if (m_active) updateAction();
    }
    virtual void updateAction() {}
    // Makes a finished action ready to run again.
    virtual void recover() { m_loops = 0; }
    virtual bool finish() const { return false; }
    // Stopped from outside a tick, or dropped with all of a host's actions.
    virtual void OnExit() {}

    // A squash-and-stretch: two scale steps of `time` seconds around `normal` (z fixed at 1). Tag 1 first
    // widens by `offset` and flattens, then narrows and stretches; any other tag does it the other way round.
    static std::shared_ptr<AcQueue> createBSAction(Vector3 normal, int32_t tag, float offset, float time);

    // Free for scripts; native code never reads it.
    int32_t actionTag = 0;
    bool m_active = true;
    Ref<SceneObject> m_target;
    int32_t m_MaxLoops = 1;
    int32_t m_loops = 0;

protected:
    // m_loops + n, held at the largest count instead of wrapping (endless actions count for ever).
    void addLoops(int64_t n);
};

}  // namespace fern::host::Game
