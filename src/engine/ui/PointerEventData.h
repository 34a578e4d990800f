#pragma once

#include <cstdint>
#include <type_traits>

#include "engine/core/Ref.h"
#include "engine/math/Vector2.h"

namespace fern {

class Camera;

enum class PointerButton { Left = 0, Right = 1, Middle = 2 };

// One pointer's state as the event system hands it to a widget. Screen positions are in pixels from the
// bottom-left corner. The camera is the one the pointed canvas is seen through (null for an overlay canvas).
struct PointerEventData {
    int pointerId = -1;
    PointerButton button = PointerButton::Left;
    Vector2 position;
    Vector2 delta;
    Vector2 pressPosition;
    int clickCount = 0;
    bool dragging = false;
    // Set by a handler that consumed the event so that no other handler takes it.
    bool used = false;
    Camera* eventCamera = nullptr;
};

// The entry points of PointerHandler, as bits.
enum PointerEntry : uint16_t {
    kEnterEntry = 1u << 0,
    kExitEntry = 1u << 1,
    kDownEntry = 1u << 2,
    kUpEntry = 1u << 3,
    kClickEntry = 1u << 4,
    kBeginDragEntry = 1u << 5,
    kDragEntry = 1u << 6,
    kEndDragEntry = 1u << 7,
    kCancelEntry = 1u << 8,
};

// The pointer entry points of a widget. The input module's event system finds the widget under the pointer
// and calls these; a widget overrides those it reacts to.
class PointerHandler {
public:
    virtual ~PointerHandler() = default;

    virtual void onPointerEnter(PointerEventData& /*event*/) {}
    virtual void onPointerExit(PointerEventData& /*event*/) {}
    virtual void onPointerDown(PointerEventData& /*event*/) {}
    virtual void onPointerUp(PointerEventData& /*event*/) {}
    virtual void onPointerClick(PointerEventData& /*event*/) {}
    virtual void onBeginDrag(PointerEventData& /*event*/) {}
    virtual void onDrag(PointerEventData& /*event*/) {}
    virtual void onEndDrag(PointerEventData& /*event*/) {}
    virtual void onCancel() {}
    // Whether the widget takes drags (the event system then sends begin/drag/end past the drag threshold).
    virtual bool handlesDrag() const { return false; }
    // The entries the class overrides, as PointerEntry bits. Every graphic is a PointerHandler, so the event
    // system asks this to pass over components that do not react to an entry (the Text of a button's label)
    // on its way up to the one that does (the Button). Each handler class declares it; the tests hold every
    // declaration against overriddenPointerEntries.
    virtual uint16_t pointerEntries() const = 0;
};

// The entries T overrides, read from the types of its members: an entry that no class between PointerHandler
// and T overrides is still a member of PointerHandler itself.
template <class T>
constexpr uint16_t overriddenPointerEntries() {
    static_assert(std::is_base_of_v<PointerHandler, T>);
    using Entry = void (PointerHandler::*)(PointerEventData&);
    uint16_t mask = 0;
    if (!std::is_same_v<decltype(&T::onPointerEnter), Entry>) mask |= kEnterEntry;
    if (!std::is_same_v<decltype(&T::onPointerExit), Entry>) mask |= kExitEntry;
    if (!std::is_same_v<decltype(&T::onPointerDown), Entry>) mask |= kDownEntry;
    if (!std::is_same_v<decltype(&T::onPointerUp), Entry>) mask |= kUpEntry;
    if (!std::is_same_v<decltype(&T::onPointerClick), Entry>) mask |= kClickEntry;
    if (!std::is_same_v<decltype(&T::onBeginDrag), Entry>) mask |= kBeginDragEntry;
    if (!std::is_same_v<decltype(&T::onDrag), Entry>) mask |= kDragEntry;
    if (!std::is_same_v<decltype(&T::onEndDrag), Entry>) mask |= kEndDragEntry;
    if (!std::is_same_v<decltype(&T::onCancel), void (PointerHandler::*)()>) mask |= kCancelEntry;
    return mask;
}

}  // namespace fern
