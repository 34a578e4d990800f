#pragma once

#include <cstdint>
#include <type_traits>

namespace fern {

class Component;

// The per-frame phases a component can take part in. A component is put on a phase's list only when its
// class overrides the phase's method, so components that override nothing cost nothing per frame.
// Gui runs once a frame after the cameras rendered, for components that draw immediate-mode GUI.
enum class Phase : uint8_t { FixedUpdate = 0, Update = 1, LateUpdate = 2, Gui = 3 };
inline constexpr int kPhaseCount = 4;

inline constexpr uint8_t phaseBit(Phase p) {
    return static_cast<uint8_t>(1u << static_cast<unsigned>(p));
}
// Set for classes that override start(): they wait on the start list like any component with phases.
inline constexpr uint8_t kStartBit = 1u << 4;

// The phases T overrides, found at compile time: an inherited method keeps Component's member type.
template <class T>
constexpr uint8_t phaseMaskOf() {
    uint8_t mask = 0;
    if constexpr (!std::is_same_v<decltype(&T::fixedUpdate), void (Component::*)()>)
        mask |= phaseBit(Phase::FixedUpdate);
    if constexpr (!std::is_same_v<decltype(&T::update), void (Component::*)()>)
        mask |= phaseBit(Phase::Update);
    if constexpr (!std::is_same_v<decltype(&T::lateUpdate), void (Component::*)()>)
        mask |= phaseBit(Phase::LateUpdate);
    if constexpr (!std::is_same_v<decltype(&T::onGui), void (Component::*)()>) mask |= phaseBit(Phase::Gui);
    if constexpr (!std::is_same_v<decltype(&T::start), void (Component::*)()>) mask |= kStartBit;
    return mask;
}

}  // namespace fern
