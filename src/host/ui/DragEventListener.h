#pragma once

#include "engine/core/Component.h"
#include "engine/lua/LuaFunctionRef.h"
#include "engine/ui/PointerEventData.h"

namespace fern::host::Game {

// Hands the drag and press events of its element to script functions, with the pointer's screen position.
// The functions are called directly, not through handle nodes: no throttle and no re-entrance guard, and a
// script error reaches the event dispatch. Scripts release them with ClearAll(); whatever is still held goes
// with the component.
class DragEventListener : public Component, public PointerHandler {
public:
    FERN_OBJECT(DragEventListener, Component)

    // Each releases a live function already in its slot, then keeps the new one.
    void SetBeginDragCallback(lua::LuaFunctionRef callback);
    void SetOnDragCallback(lua::LuaFunctionRef callback);
    void SetEndDragCallback(lua::LuaFunctionRef callback);
    void SetPointerDownCallback(lua::LuaFunctionRef callback);
    void SetPointerUpCallback(lua::LuaFunctionRef callback);

    void ClearBeginDragCallback();
    void ClearOnDragCallback();
    void ClearEndDragCallback();
    void ClearPointerDownCallback();
    void ClearPointerUpCallback();
    // Begin drag, drag, end drag, pointer down, pointer up, in that order.
    void ClearAll();

    void onBeginDrag(PointerEventData& event) override;
    void onDrag(PointerEventData& event) override;
    void onEndDrag(PointerEventData& event) override;
    void onPointerDown(PointerEventData& event) override;
    void onPointerUp(PointerEventData& event) override;
    bool handlesDrag() const override { return true; }
    uint16_t pointerEntries() const override {
        return kBeginDragEntry | kDragEntry | kEndDragEntry | kDownEntry | kUpEntry;
    }

    lua::LuaFunctionRef beginDragCallback;
    lua::LuaFunctionRef endDragCallback;
    lua::LuaFunctionRef onDragCallback;
    lua::LuaFunctionRef pointerDownCallback;
    lua::LuaFunctionRef pointerUpCallback;
};

}  // namespace fern::host::Game
