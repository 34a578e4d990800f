#pragma once

#include "engine/ui/Selectable.h"
#include "engine/ui/UiEvent.h"

namespace fern {

// Raises onClick when clicked with the left button while interactable.
class Button : public Selectable {
public:
    FERN_OBJECT(Button, Selectable)

    Button();

    UiEvent<>& onClick() { return onClick_; }
    // A click from code (what a submit key does): ignored unless interactable.
    void press();

    void onPointerClick(PointerEventData& event) override;
    uint16_t pointerEntries() const override { return Selectable::pointerEntries() | kClickEntry; }

private:
    UiEvent<> onClick_;
};

}  // namespace fern
