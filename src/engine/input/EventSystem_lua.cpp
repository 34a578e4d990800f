/*
 * Exposes the event system to Lua as a class with a static accessor, a read-write property and a
 * hover query, and registers it after the pointer event bindings.
 */
#include <optional>

#include "engine/input/EventSystem.h"
#include "engine/input/InputBindings.h"
#include "engine/lua/Class.h"

namespace fern::lua {

void bindEventSystem(lua_State* L) {
    Class<EventSystem>(L, "EventSystem")
        .staticProperty("current", [] { return EventSystem::current(); })
        .property("dragThreshold", &EventSystem::dragThreshold, &EventSystem::setDragThreshold)
        // Without an id: whether any pointer is over the UI.
        .method("IsPointerOverUI", [](const EventSystem& events, std::optional<int> id) {
            // Tests whether an id was given, not its value: 0 is a valid touch id.
            return id ? events.isPointerOverUI(*id) : events.isPointerOverUI();
        });
}

void registerInputBindings(lua_State* L) {
    bindPointerEventData(L);
    bindEventSystem(L);
}

}  // namespace fern::lua
