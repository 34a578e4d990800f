#pragma once

#include "engine/core/RectTransform.h"
#include "engine/core/Ref.h"
#include "engine/ui/Selectable.h"
#include "engine/ui/UiEvent.h"

namespace fern {

// A value between minValue and maxValue (whole numbers optionally), set from code or by pressing and dragging
// along its direction. The fill rect's anchors cover the part up to the value; the handle's anchors sit at
// it.
class Slider : public Selectable {
public:
    FERN_OBJECT(Slider, Selectable)

    enum class Direction { LeftToRight = 0, RightToLeft = 1, BottomToTop = 2, TopToBottom = 3 };

    Slider();

    float minValue() const { return minValue_; }
    void setMinValue(float value);
    float maxValue() const { return maxValue_; }
    void setMaxValue(float value);
    bool wholeNumbers() const { return wholeNumbers_; }
    void setWholeNumbers(bool value);
    float value() const;
    // Clamped to the range (and rounded for whole numbers); raises onValueChanged when the value changes.
    void setValue(float value) { set(value, true); }
    void setValueWithoutNotify(float value) { set(value, false); }
    // 0..1 across the range (0 when the range is empty).
    float normalizedValue() const;
    void setNormalizedValue(float value);
    Direction direction() const { return direction_; }
    void setDirection(Direction direction);
    RectTransform* fillRect() const { return fillRect_.get(); }
    void setFillRect(RectTransform* rect);
    RectTransform* handleRect() const { return handleRect_.get(); }
    void setHandleRect(RectTransform* rect);

    UiEvent<float>& onValueChanged() { return onValueChanged_; }

    void awake() override;
    void onPointerDown(PointerEventData& event) override;
    void onDrag(PointerEventData& event) override;
    bool handlesDrag() const override { return true; }
    uint16_t pointerEntries() const override { return Selectable::pointerEntries() | kDragEntry; }

    // Scene loading fills these; awake clamps the value and places fill and handle.
    float minValue_ = 0.0f;
    float maxValue_ = 1.0f;
    bool wholeNumbers_ = false;
    float value_ = 0.0f;
    Direction direction_ = Direction::LeftToRight;
    Ref<RectTransform> fillRect_;
    Ref<RectTransform> handleRect_;

private:
    void set(float value, bool notify);
    // After a change of the range: the value follows it, with an event when it moved.
    void rangeChanged(float before);
    float clampValue(float value) const;
    void updateVisuals();
    int axis() const;
    bool reversed() const;
    // The value under the pointer, from the rect the handle (or fill, or the slider itself) moves in.
    void updateDrag(const PointerEventData& event);

    UiEvent<float> onValueChanged_;
};

}  // namespace fern
