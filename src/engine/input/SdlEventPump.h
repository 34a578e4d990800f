#pragma once

#include <atomic>

#include "engine/input/SdlPointerTranslator.h"

namespace fern {

class EventSystem;

// Feeds an event system from SDL's event queue: it takes the mouse button, mouse motion and touch events out
// of the queue (every other event, the wheel included, stays for the window's own loop) and cancels every
// pointer when a window loses the focus (seen through an event watch, so the window loop still gets that
// event). Does nothing until SDL's event subsystem is initialized.
class SdlEventPump {
public:
    SdlEventPump() = default;
    ~SdlEventPump();
    SdlEventPump(const SdlEventPump&) = delete;
    SdlEventPump& operator=(const SdlEventPump&) = delete;

    // Queues the pending pointer input on `events`, in screen pixels of the given size.
    void pump(EventSystem& events, int screenWidth, int screenHeight);

private:
    static int SDLCALL watch(void* self, SDL_Event* event);

    SdlPointerTranslator translator_;
    bool watching_ = false;
    // Set by the watch, which SDL may call from whichever thread pushes the event.
    std::atomic<bool> focusLost_{false};
};

}  // namespace fern
