/*
 * Converts one SDL event at a time into raw pointer inputs in screen pixels with y counted
 * upwards. Mouse events need no memory between calls, while touches go through a list of fingers
 * that are down, which ties SDL's ids to small pointer ids. A touch-down adds to that list, motion
 * looks the finger up, and a release or a focus loss takes entries out.
 */
#include "engine/input/SdlPointerTranslator.h"

#include <SDL_mouse.h>
#include <SDL_touch.h>
#include <SDL_video.h>

#include <algorithm>

namespace fern {

namespace {

// Leaves `out` untouched for other buttons, so callers may read it only after a true result.
bool buttonOf(Uint8 sdlButton, PointerButton& out) {
    switch (sdlButton) {
        case SDL_BUTTON_LEFT:
            out = PointerButton::Left;
            return true;
        case SDL_BUTTON_RIGHT:
            out = PointerButton::Right;
            return true;
        case SDL_BUTTON_MIDDLE:
            out = PointerButton::Middle;
            return true;
        default:
            return false;
    }
}

// Mouse coordinates are whole pixels counted from the top row; the bottom row is 0 here. A window on a
// high-density display counts in points, fewer than the screen's pixels: they are scaled up to pixels.
Vector2 mousePosition(Uint32 windowId, int x, int y, int screenWidth, int screenHeight) {
    float sx = 1.0f, sy = 1.0f;
    if (SDL_Window* window = windowId ? SDL_GetWindowFromID(windowId) : nullptr) {
        int w = 0, h = 0;
        SDL_GetWindowSize(window, &w, &h);
        // A size of zero would divide by zero; the scale then stays 1.
        if (w > 0 && h > 0) {
            sx = static_cast<float>(screenWidth) / static_cast<float>(w);
            sy = static_cast<float>(screenHeight) / static_cast<float>(h);
        }
    }
    // With an 800x600 window on a 1600x1200 screen both scales are 2, so the point (100, 50)
    // becomes (200, 1199 - 100) = (200, 1099).
    return {static_cast<float>(x) * sx, static_cast<float>(screenHeight - 1) - static_cast<float>(y) * sy};
}

// Finger coordinates are fractions, not pixel rows, so there is no "- 1" here: on a height of
// 1000, y = 0.25 gives 750 and y = 1 gives 0.
Vector2 fingerPosition(float x, float y, int screenWidth, int screenHeight) {
    return {x * static_cast<float>(screenWidth), (1.0f - y) * static_cast<float>(screenHeight)};
}

}  // namespace

int SdlPointerTranslator::pointerOf(SDL_TouchID touch, SDL_FingerID finger) const {
    for (const Finger& f : fingers_)
        if (f.touch == touch && f.finger == finger) return f.pointerId;
    return -1;
}

int SdlPointerTranslator::freePointerId() const {
    int id = 0;
    // Takes the first gap: with ids 0 and 2 held, the next finger gets 1.
    while (std::any_of(fingers_.begin(), fingers_.end(), [id](const Finger& f) { return f.pointerId == id; }))
        ++id;
    return id;
}

bool SdlPointerTranslator::translate(const SDL_Event& event, int screenWidth, int screenHeight,
                                     std::vector<PointerInput>& out) {
    switch (event.type) {
        case SDL_MOUSEBUTTONDOWN:
        case SDL_MOUSEBUTTONUP: {
            PointerButton button;
            // The order matters: `button` has no value until buttonOf() returns true, and every
            // other outcome leaves here.
            if (event.button.which == SDL_TOUCH_MOUSEID || !buttonOf(event.button.button, button)) return false;
            PointerPhase phase = event.type == SDL_MOUSEBUTTONDOWN ? PointerPhase::Down : PointerPhase::Up;
            out.push_back({kMousePointerId, phase, mousePosition(event.button.windowID, event.button.x, event.button.y, screenWidth, screenHeight),
                           button});
            return true;
        }
        case SDL_MOUSEMOTION:
            if (event.motion.which == SDL_TOUCH_MOUSEID) return false;
            out.push_back({kMousePointerId, PointerPhase::Move,
                           mousePosition(event.motion.windowID, event.motion.x, event.motion.y, screenWidth,
                                         screenHeight), PointerButton::Left});
            return true;
        case SDL_FINGERDOWN:
        case SDL_FINGERMOTION:
        case SDL_FINGERUP: {
            const SDL_TouchFingerEvent& t = event.tfinger;
            if (t.touchId == SDL_MOUSE_TOUCHID) return false;
            Vector2 position = fingerPosition(t.x, t.y, screenWidth, screenHeight);
            int id = pointerOf(t.touchId, t.fingerId);
            if (event.type == SDL_FINGERDOWN) {
                // A finger already down lost its release: it keeps its id and presses again.
                if (id < 0) {
                    // The id is chosen before the finger joins the list, or the search would see
                    // the new entry too.
                    id = freePointerId();
                    fingers_.push_back({t.touchId, t.fingerId, id});
                }
                out.push_back({id, PointerPhase::Down, position, PointerButton::Left});
                return true;
            }
            // Motion or release of a finger that is not listed, such as one held through a focus
            // loss, is dropped until it touches down again.
            if (id < 0) return false;
            if (event.type == SDL_FINGERUP) {
                // `id` is a copy, so it still names the pointer after its entry is gone; the
                // number is free for the next touch-down.
                std::erase_if(fingers_, [id](const Finger& f) { return f.pointerId == id; });
                out.push_back({id, PointerPhase::Up, position, PointerButton::Left});
            } else {
                out.push_back({id, PointerPhase::Move, position, PointerButton::Left});
            }
            return true;
        }
        case SDL_WINDOWEVENT:
            if (event.window.event != SDL_WINDOWEVENT_FOCUS_LOST) return false;
            // Forgetting the fingers matches the cancel below: their later releases produce no
            // second ending.
            fingers_.clear();
            out.push_back({kAllPointers, PointerPhase::Cancel, {}, PointerButton::Left});
            return true;
        default:
            return false;
    }
}

}  // namespace fern
