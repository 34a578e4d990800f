/*
 * Walks the calling thread's stack and joins the frames into text, falling back to bare addresses
 * when the symbol lookup fails.
 */
#include "engine/core/StackTrace.h"

#include <execinfo.h>

#include <cstdio>
#include <cstdlib>

namespace fern {

std::string currentStackTrace(int skip) {
    constexpr int kMaxFrames = 64;
    void* frames[kMaxFrames];
    int count = ::backtrace(frames, kMaxFrames);
    // Frame 0 is this function, so skip = 2 starts at frame 3; a negative skip counts as 0.
    int first = 1 + (skip > 0 ? skip : 0);
    if (count <= first) return {};
    char** names = ::backtrace_symbols(frames + first, count - first);
    std::string text;
    for (int i = 0; i < count - first; ++i) {
        if (i) text += '\n';
        if (names) {
            text += names[i];
        } else {
            char address[32];
            std::snprintf(address, sizeof address, "[%p]", frames[first + i]);
            text += address;
        }
    }
    // The names share one malloc block, so a single free releases them; null is fine too.
    std::free(names);
    return text;
}

}  // namespace fern
