/*
 * Turns pointer events and setter calls into one of four states and tints the target graphic to
 * match. Handlers and setters change a flag or setting and then call applyState, which works the
 * state out afresh through currentState, so no stored state can go stale. Pointer events and
 * setInteractable fade to the new tint, while enabling, disabling and changes of setup show it at
 * once.
 */
#include "engine/ui/Selectable.h"

namespace fern {

Selectable::Selectable() = default;

void Selectable::setInteractable(bool value) {
    if (value == interactable_) return;
    interactable_ = value;
    // Drops a press in progress, so making the widget interactable again does not bring it back as
    // Pressed.
    if (!value) pressed_ = false;
    applyState(false);
}

void Selectable::setTargetGraphic(Graphic* graphic) {
    targetGraphic_ = graphic;
    applyState(true);
}

void Selectable::setTransition(Transition t) {
    transition_ = t;
    applyState(true);
}

void Selectable::setColors(const ColorBlock& colors) {
    colors_ = colors;
    applyState(true);
}

// The order of the tests is the priority: a widget both held and hovered is Pressed.
Selectable::State Selectable::currentState() const {
    if (!isInteractable()) return State::Disabled;
    if (pressed_) return State::Pressed;
    if (hovered_) return State::Highlighted;
    return State::Normal;
}

void Selectable::onEnable() {
    applyState(true);
}

void Selectable::onDisable() {
    hovered_ = false;
    pressed_ = false;
    applyState(true);
}

void Selectable::onPointerEnter(PointerEventData&) {
    hovered_ = true;
    applyState(false);
}

void Selectable::onPointerExit(PointerEventData&) {
    hovered_ = false;
    applyState(false);
}

void Selectable::onPointerDown(PointerEventData& event) {
    if (event.button != PointerButton::Left || !isInteractable()) return;
    pressed_ = true;
    applyState(false);
}

void Selectable::onPointerUp(PointerEventData& event) {
    // Interactability is not asked here, unlike for the press, so a release clears pressed_ in
    // either case.
    if (event.button != PointerButton::Left) return;
    pressed_ = false;
    applyState(false);
}

void Selectable::applyState(bool instant) {
    Graphic* graphic = targetGraphic_.get();
    if (!graphic || transition_ != Transition::ColorTint) return;
    Color tint = colors_.normalColor;
    switch (currentState()) {
        case State::Normal:
            break;
        case State::Highlighted:
            tint = colors_.highlightedColor;
            break;
        case State::Pressed:
            tint = colors_.pressedColor;
            break;
        case State::Disabled:
            tint = colors_.disabledColor;
            break;
    }
    graphic->crossFadeColor(tint * colors_.colorMultiplier, instant ? 0.0f : colors_.fadeDuration, true,
                            true);
}

}  // namespace fern
