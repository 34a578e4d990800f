#pragma once

#include <memory>

#include "host/actions/AcAction.h"
#include "host/actions/AcEase.h"

namespace fern::host::Game {

// An action that takes time: each pass lasts m_duration seconds of the engine's scaled clock, and its
// progress (m_percent, eased when an ease is set) is what subclasses apply to the target after calling
// updateAction() of this class. A frame that covers several passes completes them in one tick; onRepeat()
// runs once in such a tick, when a pass ends and another begins. The last pass ends at progress 1 exactly
// (eased), so the last state written is the end of the curve.
class AcTimeAction : public AcAction {
public:
    FERN_OBJECT(AcTimeAction, AcAction)

    // A zero duration becomes 0.0001 s, so the action completes in its first tick.
    explicit AcTimeAction(float duration);
    // Duration 0: every tick is a whole pass.
    AcTimeAction() = default;

    // Sets (or with null clears) the easing; returns the action.
    AcTimeAction* SetEase(std::shared_ptr<AcEase::BaseEase> e);
    void recover() override;
    void updateAction() override;
    // m_percent through the ease, if one is set.
    void EasePercent();
    virtual void onRepeat() {}
    bool finish() const override { return m_duration <= m_delta; }

    float m_duration = 0.0f;
    float m_delta = 0.0f;
    float m_percent = 0.0f;
    std::shared_ptr<AcEase::BaseEase> m_Ease;

protected:
    // The duration every constructor stores.
    static float storedDuration(float duration);
};

}  // namespace fern::host::Game
