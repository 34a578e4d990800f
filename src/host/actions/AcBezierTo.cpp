/*
 * Moves a target along a curve: running fixes the position mode and the start point, and each tick
 * writes the curve point for the current m_percent.
 */
#include "host/actions/AcBezierTo.h"

#include "engine/core/RectTransform.h"
#include "engine/core/Transform.h"
#include "host/actions/ActionPosition.h"

namespace fern::host::Game {

AcBezierTo::AcBezierTo(float duration, Vector3 pos, Vector3 point1)
    : AcTimeAction(duration), m_end(pos), m_n(2), m_point1(point1) {}

AcBezierTo::AcBezierTo(float duration, Vector3 pos, Vector3 point1, Vector3 point2)
    : AcTimeAction(duration), m_end(pos), m_n(3), m_point1(point1), m_point2(point2) {}

void AcBezierTo::runWidthTarget(SceneObject* target) {
    AcTimeAction::runWidthTarget(target);
    m_b2D = settlePositionMode(target, m_T, m_RT);
    m_start = readPosition(m_b2D, m_T, m_RT);
}

// Repeated interpolation narrows the points down to one. On one axis, a quadratic from 0 with
// control 10 to 0 gives 5 and 5 at p = 0.5, hence 5.
Vector3 AcBezierTo::pointAt(float p) const {
    if (m_n == 3) {
        Vector3 a = lerp(m_start, m_point1, p);
        Vector3 b = lerp(m_point1, m_point2, p);
        Vector3 c = lerp(m_point2, m_end, p);
        return lerp(lerp(a, b, p), lerp(b, c, p), p);
    }
    return lerp(lerp(m_start, m_point1, p), lerp(m_point1, m_end, p), p);
}

void AcBezierTo::updateAction() {
    // Goes first, since the point below is taken at the m_percent it leaves.
    AcTimeAction::updateAction();
    writePosition(m_b2D, m_T, m_RT, pointAt(m_percent));
}

}  // namespace fern::host::Game
