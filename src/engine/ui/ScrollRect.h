#pragma once

#include "engine/core/Component.h"
#include "engine/core/RectTransform.h"
#include "engine/core/Ref.h"
#include "engine/math/Rect.h"
#include "engine/math/Vector2.h"
#include "engine/ui/PointerEventData.h"
#include "engine/ui/UiEvent.h"

namespace fern {

// Scrolls a content rect behind a viewport (its own rect unless one is set) by dragging or by
// normalizedPosition, on the enabled axes. normalizedPosition is 0 where the content's left / bottom edge is
// at the view's, 1 where its right / top edge is. Clamped movement keeps the content covering the view at
// every step; elastic lets a drag pull past the edges and puts the content back when the drag ends;
// unrestricted never corrects. The content moves in its parent's space, which is the viewport's in the usual
// setup.
class ScrollRect : public Component, public PointerHandler {
public:
    FERN_OBJECT(ScrollRect, Component)

    enum class MovementType { Unrestricted = 0, Elastic = 1, Clamped = 2 };

    ScrollRect();

    RectTransform* content() const { return content_.get(); }
    void setContent(RectTransform* content) { content_ = content; }
    RectTransform* viewport() const;
    void setViewport(RectTransform* viewport) { viewport_ = viewport; }
    bool horizontal() const { return horizontal_; }
    void setHorizontal(bool value) { horizontal_ = value; }
    bool vertical() const { return vertical_; }
    void setVertical(bool value) { vertical_ = value; }
    MovementType movementType() const { return movementType_; }
    void setMovementType(MovementType type) { movementType_ = type; }

    Vector2 normalizedPosition() const;
    void setNormalizedPosition(Vector2 position);
    float horizontalNormalizedPosition() const { return normalizedPosition().x; }
    void setHorizontalNormalizedPosition(float value) { setNormalizedAxis(0, value); }
    float verticalNormalizedPosition() const { return normalizedPosition().y; }
    void setVerticalNormalizedPosition(float value) { setNormalizedAxis(1, value); }
    // The content's bounds and the view's, in the viewport's local space.
    Rect contentBounds() const;
    Rect viewBounds() const;

    // Puts the content at an anchored position (a jump to an item, say), as a drag would, raising
    // onValueChanged when it moved. The movement type does not correct it: the next drag does.
    void setContentPosition(Vector2 anchoredPosition) { moveContent(anchoredPosition); }

    // Raised with normalizedPosition whenever the content moved.
    UiEvent<Vector2>& onValueChanged() { return onValueChanged_; }

    void onBeginDrag(PointerEventData& event) override;
    void onDrag(PointerEventData& event) override;
    void onEndDrag(PointerEventData& event) override;
    bool handlesDrag() const override { return true; }
    uint16_t pointerEntries() const override { return kBeginDragEntry | kDragEntry | kEndDragEntry; }

    // Scene loading fills these.
    Ref<RectTransform> content_;
    Ref<RectTransform> viewport_;
    bool horizontal_ = true;
    bool vertical_ = true;
    MovementType movementType_ = MovementType::Elastic;

private:
    void setNormalizedAxis(int axis, float value);
    // Moves the content to an anchored position, raising onValueChanged when it moved.
    void moveContent(Vector2 anchoredPosition);
    // The shift that brings the content, moved by delta, back to covering the view.
    Vector2 clampOffset(Vector2 delta) const;
    bool localPointer(const PointerEventData& event, Vector2& out) const;

    UiEvent<Vector2> onValueChanged_;
    bool dragging_ = false;
    Vector2 pointerStart_;
    Vector2 contentStart_;
};

}  // namespace fern
