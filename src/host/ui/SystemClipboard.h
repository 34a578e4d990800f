#pragma once

#include <string>
#include <string_view>

namespace fern::host {

// The system clipboard as the host's debug panels use it. With a window (SDL video running) the text goes to
// the desktop's clipboard; headless there is no clipboard to reach, so the text is kept here and logged, and
// text() reads it back in either case.
class SystemClipboard {
public:
    static void setText(std::string_view text);
    static const std::string& text();
    // True when the last setText reached the desktop's clipboard.
    static bool reachedSystem();
};

}  // namespace fern::host
