#pragma once

#include "engine/core/Ref.h"
#include "engine/math/Vector3.h"
#include "host/actions/AcTimeAction.h"

namespace fern {
class RectTransform;
class Transform;
}  // namespace fern

namespace fern::host::Game {

// Moves the target along a Bézier curve from where it is at run to `pos`: quadratic with one control point,
// cubic with two. Positions are taken as the move actions take them (anchored position in 2D for a UI
// object, local position otherwise). The curve is built from interpolations that clamp their progress to
// 0..1, so an overshooting ease stops at the curve's ends instead of leaving the curve.
class AcBezierTo : public AcTimeAction {
public:
    FERN_OBJECT(AcBezierTo, AcTimeAction)

    AcBezierTo(float duration, Vector3 pos, Vector3 point1);
    AcBezierTo(float duration, Vector3 pos, Vector3 point1, Vector3 point2);

    void runWidthTarget(SceneObject* target) override;
    void updateAction() override;

    // The curve point at progress p.
    Vector3 pointAt(float p) const;

    Ref<Transform> m_T;
    bool m_b2D = true;
    Ref<RectTransform> m_RT;
    Vector3 m_start;
    Vector3 m_end;
    // 2: quadratic, 3: cubic.
    int32_t m_n = 2;
    Vector3 m_point1;
    Vector3 m_point2;
};

}  // namespace fern::host::Game
