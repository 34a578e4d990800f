/*
 * Keeps one script function per pointer event and calls it when that event arrives. The setters,
 * clearers and event handlers are thin wrappers: replace() and clear() manage what a slot holds,
 * and forward() makes the call. A slot without a live function simply ignores its event.
 */
#include "host/ui/DragEventListener.h"

#include <utility>

namespace fern::host::Game {

namespace {

void replace(lua::LuaFunctionRef& slot, lua::LuaFunctionRef callback) {
    // The old function is released explicitly before the slot is overwritten. An empty callback is
    // accepted too: the old function still goes, and the slot then ignores events.
    if (slot.isAlive()) slot.release();
    slot = std::move(callback);
}

void clear(lua::LuaFunctionRef& slot) {
    if (!slot.isAlive()) return;
    slot.release();
    // Resetting the slot leaves it with no reference to the function just released.
    slot = {};
}

void forward(const lua::LuaFunctionRef& slot, const PointerEventData& event) {
    // A copy: the script may replace or clear the slot while it runs.
    lua::LuaFunctionRef callback = slot;
    // The script receives the position alone, so it can't tell from its argument which event or
    // pointer caused the call.
    if (callback.isAlive()) callback.call(event.position);
}

}  // namespace

void DragEventListener::SetBeginDragCallback(lua::LuaFunctionRef callback) {
    replace(beginDragCallback, std::move(callback));
}
void DragEventListener::SetOnDragCallback(lua::LuaFunctionRef callback) {
    replace(onDragCallback, std::move(callback));
}
void DragEventListener::SetEndDragCallback(lua::LuaFunctionRef callback) {
    replace(endDragCallback, std::move(callback));
}
void DragEventListener::SetPointerDownCallback(lua::LuaFunctionRef callback) {
    replace(pointerDownCallback, std::move(callback));
}
void DragEventListener::SetPointerUpCallback(lua::LuaFunctionRef callback) {
    replace(pointerUpCallback, std::move(callback));
}

void DragEventListener::ClearBeginDragCallback() {
    clear(beginDragCallback);
}
void DragEventListener::ClearOnDragCallback() {
    clear(onDragCallback);
}
void DragEventListener::ClearEndDragCallback() {
    clear(endDragCallback);
}
void DragEventListener::ClearPointerDownCallback() {
    clear(pointerDownCallback);
}
void DragEventListener::ClearPointerUpCallback() {
    clear(pointerUpCallback);
}

void DragEventListener::ClearAll() {
    // Each clearer returns early on a slot without a live function, so this works with any mix of
    // filled slots and can be repeated.
    ClearBeginDragCallback();
    ClearOnDragCallback();
    ClearEndDragCallback();
    ClearPointerDownCallback();
    ClearPointerUpCallback();
}

void DragEventListener::onBeginDrag(PointerEventData& event) {
    forward(beginDragCallback, event);
}
void DragEventListener::onDrag(PointerEventData& event) {
    forward(onDragCallback, event);
}
void DragEventListener::onEndDrag(PointerEventData& event) {
    forward(endDragCallback, event);
}
void DragEventListener::onPointerDown(PointerEventData& event) {
    forward(pointerDownCallback, event);
}
void DragEventListener::onPointerUp(PointerEventData& event) {
    forward(pointerUpCallback, event);
}

}  // namespace fern::host::Game
