#pragma once

#include <memory>
#include <string>

#include "engine/render/gl/GlContext.h"

struct SDL_Window;

namespace fern {
class Engine;
}

namespace fern::app {

// The application's window: an SDL2 window (resizable, high-density aware) with an OpenGL 3.3 core context,
// which the gl device draws through. Each frame presented is the device's screen framebuffer scaled onto the
// window. The window's own events (close, resize) are handled by pumpEvents(); pointer input stays in SDL's
// queue for the UI event system.
class AppWindow : public GlContext {
public:
    // Null, with the reason in `error`, where no window can be opened (no display, no OpenGL 3.3).
    static std::unique_ptr<AppWindow> open(int width, int height, const std::string& title, std::string* error);
    ~AppWindow() override;

    bool makeCurrent() override;
    void present(unsigned framebuffer, int width, int height) override;
    std::string description() const override;

    // Takes the window's events: the screen follows the window's size in pixels and the display's density;
    // closing the window asks the engine to quit.
    void pumpEvents(Engine& engine);
    // The window's drawable size, in pixels.
    void drawableSize(int& width, int& height) const;
    SDL_Window* sdlWindow() const { return window_; }

private:
    AppWindow() = default;

    SDL_Window* window_ = nullptr;
    void* context_ = nullptr;  // SDL_GLContext
    bool closedBefore_ = false;  // the close is logged once
};

}  // namespace fern::app
