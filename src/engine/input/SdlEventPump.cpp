/*
 * Moves pointer input from SDL's queue to the event system. The watch callback only raises an
 * atomic flag; pump() later lowers it and feeds the translator a focus-lost event in its place.
 * Mouse and finger events follow, and the collected inputs are queued in that same order, so a
 * cancel precedes the input drained with it.
 */
#include "engine/input/SdlEventPump.h"

#include <SDL.h>

#include <utility>
#include <vector>

#include "engine/input/EventSystem.h"

namespace fern {

namespace {

// Events taken from SDL's queue per call.
constexpr int kBatch = 64;

}  // namespace

SdlEventPump::~SdlEventPump() {
    // SDL holds a raw pointer to this object, so the watch has to go first.
    if (watching_ && SDL_WasInit(SDL_INIT_EVENTS)) SDL_DelEventWatch(&SdlEventPump::watch, this);
}

int SDLCALL SdlEventPump::watch(void* self, SDL_Event* event) {
    if (event->type == SDL_WINDOWEVENT && event->window.event == SDL_WINDOWEVENT_FOCUS_LOST)
        static_cast<SdlEventPump*>(self)->focusLost_ = true;
    return 0;
}

void SdlEventPump::pump(EventSystem& events, int screenWidth, int screenHeight) {
    if (!SDL_WasInit(SDL_INIT_EVENTS)) return;
    if (!watching_) {
        SDL_AddEventWatch(&SdlEventPump::watch, this);
        watching_ = true;
    }
    SDL_PumpEvents();

    std::vector<PointerInput> inputs;
    // Reads and clears in one step, so a loss flagged meanwhile stays for the next call.
    if (focusLost_.exchange(false)) {
        SDL_Event lost{};
        lost.type = SDL_WINDOWEVENT;
        lost.window.event = SDL_WINDOWEVENT_FOCUS_LOST;
        translator_.translate(lost, screenWidth, screenHeight, inputs);
    }
    const std::pair<Uint32, Uint32> ranges[] = {{SDL_MOUSEMOTION, SDL_MOUSEBUTTONUP},
                                                     {SDL_FINGERDOWN, SDL_FINGERMOTION}};
    SDL_Event batch[kBatch];
    for (auto [first, last] : ranges) {
        int got = 0;
        // A full batch may mean more is waiting: 70 events take two reads, 64 and then 6.
        do {
            got = SDL_PeepEvents(batch, kBatch, SDL_GETEVENT, first, last);
            for (int i = 0; i < got; ++i)
                translator_.translate(batch[i], screenWidth, screenHeight, inputs);
        } while (got == kBatch);
    }
    for (const PointerInput& input : inputs)
        events.queue(input);
}

}  // namespace fern
