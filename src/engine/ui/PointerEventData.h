#pragma once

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
};

}  // namespace fern
