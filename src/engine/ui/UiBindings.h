#pragma once

#include "engine/lua/LuaApi.h"

namespace fern::lua {

// Canvas, CanvasScaler, Sprite, Font, the graphics (Graphic, Image, RawImage, Text), the widgets (Selectable,
// Button, Toggle, ToggleGroup, Slider, ScrollRect, Dropdown, InputField), Mask and the UI enums. Widget
// events are objects with AddListener(fn) -> id, RemoveListener(id) and RemoveAllListeners(). Needs the
// engine and render bindings first; registers the UI component types too.
void registerUiBindings(lua_State* L);
void bindUiEvents(lua_State* L);
void bindUiGraphics(lua_State* L);
void bindUiWidgets(lua_State* L);

// Enum values from scripts arrive as numbers; out-of-range ones are refused rather than stored.
template <class E>
bool inRange(E value, E last) {
    auto v = static_cast<int>(value);
    return v >= 0 && v <= static_cast<int>(last);
}

}  // namespace fern::lua
