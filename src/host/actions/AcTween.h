#pragma once

#include "engine/math/Vector3.h"
#include "host/actions/AcTimeAction.h"

namespace fern::host::Game {

// How a tween goes: by an offset (each pass one offset further, so n passes end n offsets away from the start)
// or to an end value (each pass starts again from the start).
enum class TweenMode { By, To };

// The shape the move, turn and scale actions share: a three-part value of the target, read when the action
// runs and written on every tick, goes by or to (m_endX, m_endY, m_endZ). The Channel base says which value
// and holds what it needs of the target: `Vector3 settle(SceneObject*)` takes the target and answers the
// value's start, `void write(Vector3)` sets it, and `static Vector3 toStart(Vector3 start, Vector3 end)`
// may move a To tween's start (a turn takes the nearer way).
template <class Channel, TweenMode Mode>
class AcTween : public AcTimeAction, public Channel {
public:
    AcTween(float duration, float x, float y, float z)
        : AcTimeAction(duration), m_endX(x), m_endY(y), m_endZ(z) {}

    void runWidthTarget(SceneObject* target) override {
        AcTimeAction::runWidthTarget(target);
        Vector3 start = Channel::settle(target);
        if constexpr (Mode == TweenMode::To) start = Channel::toStart(start, {m_endX, m_endY, m_endZ});
        m_startX = start.x;
        m_startY = start.y;
        m_startZ = start.z;
    }
    void updateAction() override {
        AcTimeAction::updateAction();
        place(m_percent);
    }
    void onRepeat() override {
        if constexpr (Mode == TweenMode::By) {
            m_startX += m_endX;
            m_startY += m_endY;
            m_startZ += m_endZ;
            place(0.0f);
        }
    }

    // The value at run (for By, moved one offset on with every pass).
    float m_startX = 0.0f, m_startY = 0.0f, m_startZ = 0.0f;
    // The offset (By) or the end value (To).
    float m_endX = 0.0f, m_endY = 0.0f, m_endZ = 0.0f;

private:
    void place(float p) {
        if constexpr (Mode == TweenMode::By)
            Channel::write({m_startX + p * m_endX, m_startY + p * m_endY, m_startZ + p * m_endZ});
        else
            Channel::write({m_startX + p * (m_endX - m_startX), m_startY + p * (m_endY - m_startY),
                            m_startZ + p * (m_endZ - m_startZ)});
    }
};

}  // namespace fern::host::Game
