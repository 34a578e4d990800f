/*
 * Left clicks and calls from code both end in press(), which checks interactability first.
 */
#include "engine/ui/Button.h"

namespace fern {

Button::Button() = default;

void Button::press() {
    if (!isInteractable()) return;
    onClick_.invoke();
}

void Button::onPointerClick(PointerEventData& event) {
    if (event.button != PointerButton::Left) return;
    press();
}

}  // namespace fern
