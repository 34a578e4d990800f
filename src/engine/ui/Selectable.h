#pragma once

#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/math/Color.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/PointerEventData.h"

namespace fern {

// The tints of a widget's target graphic per state, multiplied by colorMultiplier and faded in over
// fadeDuration seconds of unscaled time (so widgets respond while the game is paused).
struct ColorBlock {
    Color normalColor = Color::white();
    Color highlightedColor{0.9608f, 0.9608f, 0.9608f, 1.0f};
    Color pressedColor{0.7843f, 0.7843f, 0.7843f, 1.0f};
    Color disabledColor{0.7843f, 0.7843f, 0.7843f, 0.502f};
    float colorMultiplier = 1.0f;
    float fadeDuration = 0.1f;
};

// The base of widgets a pointer works: interactable or not, hovered, pressed, and a colour-tint transition on
// its target graphic.
class Selectable : public Component, public PointerHandler {
public:
    FERN_OBJECT(Selectable, Component)

    enum class Transition { None = 0, ColorTint = 1 };
    enum class State { Normal, Highlighted, Pressed, Disabled };

    bool interactable() const { return interactable_; }
    void setInteractable(bool value);
    // Interactable, enabled and on an active object.
    bool isInteractable() const { return interactable_ && isActiveAndEnabled(); }
    Graphic* targetGraphic() const { return targetGraphic_.get(); }
    void setTargetGraphic(Graphic* graphic);
    Transition transition() const { return transition_; }
    void setTransition(Transition t);
    const ColorBlock& colors() const { return colors_; }
    void setColors(const ColorBlock& colors);
    State currentState() const;

    void onEnable() override;
    void onDisable() override;

    void onPointerEnter(PointerEventData& event) override;
    void onPointerExit(PointerEventData& event) override;
    void onPointerDown(PointerEventData& event) override;
    void onPointerUp(PointerEventData& event) override;
    uint16_t pointerEntries() const override { return kEnterEntry | kExitEntry | kDownEntry | kUpEntry; }

    // Scene loading sets these directly (then the next state change shows them).
    Ref<Graphic> targetGraphic_;
    bool interactable_ = true;
    Transition transition_ = Transition::ColorTint;
    ColorBlock colors_;

protected:
    Selectable();
    // Shows the current state; instant skips the fade.
    void applyState(bool instant);

private:
    bool hovered_ = false;
    bool pressed_ = false;
};

}  // namespace fern
