#pragma once

#include <cstdint>

#include "engine/ui/PointerEventData.h"

namespace fern {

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

// The entry points the handler's class overrides. PointerHandler's own versions do nothing, and every graphic
// is a PointerHandler, so the event system asks this to pass over components that do not react to an entry
// (the Text of a button's label) on its way up to the one that does (the Button).
uint16_t handledEntries(const PointerHandler& handler);

}  // namespace fern
