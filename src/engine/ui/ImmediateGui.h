#pragma once

#include <string_view>

#include "engine/math/Rect.h"

namespace fern {

// The immediate-mode GUI: components draw it from their onGui(), which the render system calls once a frame
// after the cameras. Nothing is kept between frames; what a frame shows is what its onGui calls drew.
// Rects are in screen pixels from the top-left corner.
class ImmediateGui {
public:
    // Draws `text` in `rect` on the current render system's device. Only inside the GUI pass: elsewhere (or
    // without a render system) nothing is drawn and false is returned, with the reason in the log.
    static bool label(const Rect& rect, std::string_view text);
};

}  // namespace fern
