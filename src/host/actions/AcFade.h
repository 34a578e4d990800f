#pragma once

#include "engine/math/Color.h"
#include "host/actions/AcTimeAction.h"

namespace fern::host::Game {

// Fades the UI graphics of the target and of its active descendants to an alpha. The fade is the engine's
// cross-fade, started at run and played over the duration in real (unscaled) time; the action itself only
// keeps the clock, so it finishes on the scaled clock (with a time scale of 0.5 it ends after twice its
// duration, the fade having completed long before) and easing changes nothing visible.
class AcFadeTo : public AcTimeAction {
public:
    FERN_OBJECT(AcFadeTo, AcTimeAction)

    AcFadeTo(float duration, float alpha) : AcTimeAction(duration), m_end(alpha) {}

    void runWidthTarget(SceneObject* target) override;

    float m_start = 0.0f;
    float m_end = 0.0f;
};

// Tints the same graphics to a colour, alpha included, in the same way as AcFadeTo.
class AcColorTo : public AcTimeAction {
public:
    FERN_OBJECT(AcColorTo, AcTimeAction)

    AcColorTo(float duration, Color color) : AcTimeAction(duration), m_end(color) {}

    void runWidthTarget(SceneObject* target) override;

    Color m_start;
    Color m_end;
};

}  // namespace fern::host::Game
