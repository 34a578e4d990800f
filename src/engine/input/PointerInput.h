#pragma once

#include <climits>

#include "engine/math/Vector2.h"
#include "engine/ui/PointerEventData.h"

namespace fern {

enum class PointerPhase { Down = 0, Move = 1, Up = 2, Cancel = 3 };

// Touches count from 0; the mouse is one pointer of its own, which keeps hovering between presses.
inline constexpr int kMousePointerId = -1;
// With PointerPhase::Cancel: every pointer at once (focus lost).
inline constexpr int kAllPointers = INT_MIN;

// One raw pointer change as an input source reports it. Positions are screen pixels from the bottom-left
// corner; a cancel's position is not read.
struct PointerInput {
    int pointerId = 0;
    PointerPhase phase = PointerPhase::Move;
    Vector2 position;
    PointerButton button = PointerButton::Left;
};

}  // namespace fern
