#include "engine/input/InputBindings.h"
#include "engine/lua/Class.h"

namespace fern::lua {

void bindPointerEventData(lua_State* L) {
    using E = PointerEventData;
    Enum(L, "PointerButton")
        .value("Left", PointerButton::Left)
        .value("Right", PointerButton::Right)
        .value("Middle", PointerButton::Middle);
    // The camera stays on the C++ side: a script's copy may outlive it.
    Class<E>(L, "PointerEventData")
        .property("pointerId", &E::pointerId)
        .property("button", &E::button)
        .property("position", &E::position)
        .property("delta", &E::delta)
        .property("pressPosition", &E::pressPosition)
        .property("clickCount", &E::clickCount)
        .property("dragging", &E::dragging)
        .field("used", &E::used);
}

}  // namespace fern::lua
