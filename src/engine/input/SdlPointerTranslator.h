#pragma once

#include <SDL_events.h>

#include <vector>

#include "engine/input/PointerInput.h"

namespace fern {

// Turns SDL2 mouse, touch and window-focus events into the event system's raw pointer input. SDL counts y
// from the top, so y is flipped; finger coordinates (0..1 across the window) are scaled to the screen. The
// mouse is kMousePointerId, with its left, right and middle buttons; each finger is a pointer from 0 while it
// touches (the lowest id free at its touch-down). Events SDL makes up from the other kind (mouse events from
// touches, touches from the mouse) are dropped, so one contact is one pointer. A window losing the focus
// cancels every pointer.
class SdlPointerTranslator {
public:
    // Appends what the event means to `out`; false when it is no pointer input.
    bool translate(const SDL_Event& event, int screenWidth, int screenHeight, std::vector<PointerInput>& out);
    int fingersDown() const { return static_cast<int>(fingers_.size()); }

private:
    struct Finger {
        SDL_TouchID touch;
        SDL_FingerID finger;
        int pointerId;
    };
    // The finger's pointer id, or -1 when it is not down.
    int pointerOf(SDL_TouchID touch, SDL_FingerID finger) const;
    int freePointerId() const;

    std::vector<Finger> fingers_;
};

}  // namespace fern
