#pragma once

#include "engine/core/Component.h"
#include "engine/core/Object.h"

namespace fern::host::Game {

// The easing functions of timed actions, as objects nested in this class. An easing object maps the raw
// progress of a pass (0 to 1) to the progress the action applies; back and elastic curves carry it outside
// 0..1 on purpose. Easing objects hold no per-action state, so one object may serve many actions.
// Everything is computed in single precision, with the constants below, so that curves match the values the
// game's scripts were tuned against.
//
// The class itself is a component that holds nothing but the constants. Scripts see them as M_PI, M_PI_2
// and M_PI_X_2; the C++ names differ because <cmath> defines macros called M_PI and M_PI_2.
class AcEase : public Component {
public:
    FERN_OBJECT(AcEase, Component)

    static constexpr float kM_PI = 3.1415927f;
    static constexpr float kM_PI_2 = 1.5707964f;
    static constexpr float kM_PI_X_2 = 6.2831855f;

    // Progress unchanged.
    class BaseEase : public Object {
    public:
        FERN_OBJECT(BaseEase, Object)
        virtual float ProcessPercent(float p) const { return p; }
    };

    // An easing with one parameter: the power, the period or the overshoot, as each curve uses it. There is
    // no default: the caller always gives it. On its own it leaves the progress unchanged.
    class RateEase : public BaseEase {
    public:
        FERN_OBJECT(RateEase, BaseEase)
        explicit RateEase(float rate) : m_fRate(rate) {}
        float m_fRate = 2.0f;
    };

    // p to the power rate.
    class EaseIn : public RateEase {
    public:
        FERN_OBJECT(EaseIn, RateEase)
        using RateEase::RateEase;
        float ProcessPercent(float p) const override;
    };
    // p to the power 1 / rate.
    class EaseOut : public RateEase {
    public:
        FERN_OBJECT(EaseOut, RateEase)
        using RateEase::RateEase;
        float ProcessPercent(float p) const override;
    };
    // EaseIn on the first half, mirrored on the second.
    class EaseInOut : public RateEase {
    public:
        FERN_OBJECT(EaseInOut, RateEase)
        using RateEase::RateEase;
        float ProcessPercent(float p) const override;
    };
    // Oscillates before rising: -(2^(10 (p - 1))) sin((p - 1 - rate / 4) 2pi / rate); 0 and 1 stay.
    class EaseInElastic : public RateEase {
    public:
        FERN_OBJECT(EaseInElastic, RateEase)
        using RateEase::RateEase;
        float ProcessPercent(float p) const override;
    };
    // Overshoots and oscillates into 1: 2^(-10 p) sin((p - rate / 4) 2pi / rate) + 1; 0 and 1 stay.
    class EaseOutElastic : public RateEase {
    public:
        FERN_OBJECT(EaseOutElastic, RateEase)
        using RateEase::RateEase;
        float ProcessPercent(float p) const override;
    };
    // The two elastic halves joined at p = 0.5. Native code only: scripts cannot create it.
    class EaseInOutElastic : public RateEase {
    public:
        FERN_OBJECT(EaseInOutElastic, RateEase)
        using RateEase::RateEase;
        float ProcessPercent(float p) const override;
    };
    // Pulls back below 0 before rising: p^2 ((rate + 1) p - rate).
    class EaseInBack : public RateEase {
    public:
        FERN_OBJECT(EaseInBack, RateEase)
        using RateEase::RateEase;
        float ProcessPercent(float p) const override;
    };
    // Overshoots 1 before settling on it.
    class EaseOutBack : public RateEase {
    public:
        FERN_OBJECT(EaseOutBack, RateEase)
        using RateEase::RateEase;
        float ProcessPercent(float p) const override;
    };
    // EaseInBack on the first half, EaseOutBack on the second.
    class EaseInOutBack : public RateEase {
    public:
        FERN_OBJECT(EaseInOutBack, RateEase)
        using RateEase::RateEase;
        float ProcessPercent(float p) const override;
    };

    // 2^(10 (p - 1)) - 0.001, and 0 at p = 0: the curve ends at 0.999, not 1.
    class EaseInExpo : public BaseEase {
    public:
        FERN_OBJECT(EaseInExpo, BaseEase)
        float ProcessPercent(float p) const override;
    };
    // 1 - 2^(-10 p), and exactly 1 at p = 1.
    class EaseOutExpo : public BaseEase {
    public:
        FERN_OBJECT(EaseOutExpo, BaseEase)
        float ProcessPercent(float p) const override;
    };
    class EaseInOutExpo : public BaseEase {
    public:
        FERN_OBJECT(EaseInOutExpo, BaseEase)
        float ProcessPercent(float p) const override;
    };
    // 1 - cos(p pi / 2).
    class EaseInSine : public BaseEase {
    public:
        FERN_OBJECT(EaseInSine, BaseEase)
        float ProcessPercent(float p) const override;
    };
    // sin(p pi / 2).
    class EaseOutSine : public BaseEase {
    public:
        FERN_OBJECT(EaseOutSine, BaseEase)
        float ProcessPercent(float p) const override;
    };
    // -(cos(p pi) - 1) / 2.
    class EaseInOutSine : public BaseEase {
    public:
        FERN_OBJECT(EaseInOutSine, BaseEase)
        float ProcessPercent(float p) const override;
    };
};

}  // namespace fern::host::Game
