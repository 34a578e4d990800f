#include "host/actions/AcTimeAction.h"

#include <cmath>
#include <string>

#include "engine/core/Engine.h"
#include "engine/core/Log.h"

namespace fern::host::Game {

namespace {

float frameSeconds() {
    Engine* engine = Engine::current();
    return engine ? engine->time().deltaTime() : 0.0f;
}

}  // namespace

AcTimeAction::AcTimeAction(float duration) : m_duration(storedDuration(duration)) {}

float AcTimeAction::storedDuration(float duration) {
    if (duration == 0.0f) return 0.0001f;
    // A negative or NaN length would write a progress outside any pass (NaN positions, a negative sweep)
    // and, for NaN, never finish: such an action runs as a zero-length one.
    if (std::isnan(duration) || duration < 0.0f) {
        Log::warning("AcTimeAction: duration " + std::to_string(duration) + " is not a length of time, " +
                     "0.0001 s is used");
        return 0.0001f;
    }
    return duration;
}

AcTimeAction* AcTimeAction::SetEase(std::shared_ptr<AcEase::BaseEase> e) {
    m_Ease = std::move(e);
    return this;
}

void AcTimeAction::recover() {
    m_loops = 0;
    m_delta = 0.0f;
    m_percent = 0.0f;
}

void AcTimeAction::EasePercent() {
    if (m_Ease) m_percent = m_Ease->ProcessPercent(m_percent);
}

void AcTimeAction::updateAction() {
    m_delta += frameSeconds();
    m_percent = m_duration == 0.0f ? 1.0f : m_delta / m_duration;
    if (m_percent >= 1.0f) {
        addLoops(1);
        if (m_loops == m_MaxLoops) {
            m_percent = 1.0f;  // the last pass: finish() holds, as m_delta >= m_duration
        } else {
            onRepeat();
            if (m_duration != 0.0f) {
                m_delta -= m_duration;
                // Whole passes the frame still covers, counted at once rather than one subtraction at a
                // time: a very short pass would otherwise take millions of steps, or never end when the
                // subtraction no longer changes m_delta. A remainder equal to a pass is a whole pass too,
                // so that a repeating action never stops early with m_delta == m_duration.
                if (m_delta >= m_duration) {
                    double more = std::floor(static_cast<double>(m_delta) / static_cast<double>(m_duration));
                    if (m_MaxLoops > m_loops && static_cast<double>(m_MaxLoops - m_loops - 1) < more) {
                        m_loops = m_MaxLoops;
                        m_percent = 1.0f;
                        EasePercent();
                        return;
                    }
                    addLoops(static_cast<int64_t>(std::fmin(more, 4.0e9)));
                    m_delta = std::fmod(m_delta, m_duration);
                }
                m_percent = m_delta / m_duration;
            }
        }
    }
    EasePercent();
}

}  // namespace fern::host::Game
