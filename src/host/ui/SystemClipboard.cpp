/*
 * Keeps the last text in one process-wide state and tries to pass it on to SDL. Reading back uses
 * the kept copy and does not ask the desktop.
 */
#include "host/ui/SystemClipboard.h"

#include "engine/core/Log.h"

#if defined(FERN_HAVE_SDL2)
#include <SDL.h>
#endif

namespace fern::host {

namespace {

struct ClipboardState {
    std::string text;
    bool reachedSystem = false;
};

ClipboardState& state() {
    static ClipboardState s;
    return s;
}

// Only a running SDL video subsystem owns a clipboard; asking SDL without one would fail or start it.
bool toSystemClipboard(const std::string& text) {
#if defined(FERN_HAVE_SDL2)
    if (SDL_WasInit(SDL_INIT_VIDEO) == 0) return false;
    // SDL returns 0 on success. It reads a C string, so anything after an embedded zero byte is
    // not passed on.
    if (SDL_SetClipboardText(text.c_str()) != 0) {
        Log::warning(std::string("clipboard: SDL refused the text: ") + SDL_GetError());
        return false;
    }
    return true;
#else
    (void)text;
    return false;
#endif
}

}  // namespace

void SystemClipboard::setText(std::string_view text) {
    ClipboardState& s = state();
    // Stored first because a string_view need not end in a zero byte, which SDL needs.
    s.text.assign(text);
    s.reachedSystem = toSystemClipboard(s.text);
    if (!s.reachedSystem) Log::info("clipboard (no window, kept in memory):\n" + s.text);
}

const std::string& SystemClipboard::text() {
    return state().text;
}

bool SystemClipboard::reachedSystem() {
    return state().reachedSystem;
}

}  // namespace fern::host
