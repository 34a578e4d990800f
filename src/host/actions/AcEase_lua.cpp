/*
 * Registers the easing curves for scripts as classes under AcEase, with the circle constants on
 * AcEase itself. The base bindings carry ProcessPercent and m_fRate, and the concrete curves add
 * only a constructor: ProcessPercent is virtual, so the one binding on BaseEase reaches the curve
 * an object really is. Curves with a rate go through bindRateEase and the others through
 * bindPlainEase, which differ in base class and constructor arguments.
 */
#include <memory>

#include "engine/core/ComponentRegistry.h"
#include "engine/lua/Class.h"
#include "host/actions/AcEase.h"

namespace fern::host {

using Game::AcEase;

namespace {

// E must derive from RateEase and be constructible from one float. The word template before base
// is needed because lua::Class<E> depends on E.
template <class E>
void bindRateEase(lua_State* L, const char* name) {
    lua::Class<E>(L, name).template base<AcEase::RateEase>().constructor(
        [](float rate) { return std::make_shared<E>(rate); });
}

template <class E>
void bindPlainEase(lua_State* L, const char* name) {
    lua::Class<E>(L, name).template base<AcEase::BaseEase>().constructor(
        [] { return std::make_shared<E>(); });
}

}  // namespace

// The easing classes, nested in AcEase as scripts name them (AcEase.EaseIn.new(2)). EaseInOutElastic is for
// native code only and is not offered.
void bindAcEase(lua_State* L) {
    // AcEase alone is a component; the easing objects are plain Objects and are not added to the
    // registry.
    ComponentRegistry::add<AcEase>("AcEase");
    lua::Class<AcEase>(L, "AcEase")
        .base<Component>()
        .staticProperty("M_PI", [] { return AcEase::kM_PI; })
        .staticProperty("M_PI_2", [] { return AcEase::kM_PI_2; })
        .staticProperty("M_PI_X_2", [] { return AcEase::kM_PI_X_2; });

    lua::Class<AcEase::BaseEase>(L, "AcEase.BaseEase")
        .constructor([] { return std::make_shared<AcEase::BaseEase>(); })
        .method("ProcessPercent", &AcEase::BaseEase::ProcessPercent);
    lua::Class<AcEase::RateEase>(L, "AcEase.RateEase")
        .base<AcEase::BaseEase>()
        .constructor([](float rate) { return std::make_shared<AcEase::RateEase>(rate); })
        .field("m_fRate", &AcEase::RateEase::m_fRate);

    bindRateEase<AcEase::EaseIn>(L, "AcEase.EaseIn");
    bindRateEase<AcEase::EaseOut>(L, "AcEase.EaseOut");
    bindRateEase<AcEase::EaseInOut>(L, "AcEase.EaseInOut");
    bindRateEase<AcEase::EaseInElastic>(L, "AcEase.EaseInElastic");
    bindRateEase<AcEase::EaseOutElastic>(L, "AcEase.EaseOutElastic");
    bindRateEase<AcEase::EaseInBack>(L, "AcEase.EaseInBack");
    bindRateEase<AcEase::EaseOutBack>(L, "AcEase.EaseOutBack");
    bindRateEase<AcEase::EaseInOutBack>(L, "AcEase.EaseInOutBack");
    bindPlainEase<AcEase::EaseInExpo>(L, "AcEase.EaseInExpo");
    bindPlainEase<AcEase::EaseOutExpo>(L, "AcEase.EaseOutExpo");
    bindPlainEase<AcEase::EaseInOutExpo>(L, "AcEase.EaseInOutExpo");
    bindPlainEase<AcEase::EaseInSine>(L, "AcEase.EaseInSine");
    bindPlainEase<AcEase::EaseOutSine>(L, "AcEase.EaseOutSine");
    bindPlainEase<AcEase::EaseInOutSine>(L, "AcEase.EaseInOutSine");
}

}  // namespace fern::host
