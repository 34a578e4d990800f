#include "app/AppWindow.h"

#include <SDL.h>
#include <epoxy/gl.h>

#include "engine/core/Engine.h"
#include "engine/core/Log.h"

namespace fern::app {

std::unique_ptr<AppWindow> AppWindow::open(int width, int height, const std::string& title, std::string* error) {
    auto fail = [error](std::string why) {
        if (error) *error = std::move(why) + (SDL_GetError()[0] ? std::string(": ") + SDL_GetError() : "");
        return nullptr;
    };
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) return fail("no video");
    std::unique_ptr<AppWindow> window(new AppWindow());
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_CORE);
    SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
    window->window_ = SDL_CreateWindow(title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, width, height,
                                       SDL_WINDOW_OPENGL | SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI);
    if (!window->window_) return fail("no window");
    window->context_ = SDL_GL_CreateContext(window->window_);
    if (!window->context_) return fail("no OpenGL 3.3 core context");
    // Frames pace themselves on the loop's frame rate, not on the display.
    SDL_GL_SetSwapInterval(0);
    return window;
}

AppWindow::~AppWindow() {
    if (context_) SDL_GL_DeleteContext(static_cast<SDL_GLContext>(context_));
    if (window_) SDL_DestroyWindow(window_);
    // SDL's video stays up until the process ends: quitting it closes the display connection, which unloads
    // the OpenGL driver, and the driver's own small allocations would then show as leaks of a module that is
    // gone. The window ends the run; nothing opens a second one.
}

bool AppWindow::makeCurrent() {
    return SDL_GL_MakeCurrent(window_, static_cast<SDL_GLContext>(context_)) == 0;
}

void AppWindow::drawableSize(int& width, int& height) const {
    SDL_GL_GetDrawableSize(window_, &width, &height);
}

void AppWindow::present(unsigned framebuffer, int width, int height) {
    int w = 0, h = 0;
    drawableSize(w, h);
    glBindFramebuffer(GL_READ_FRAMEBUFFER, framebuffer);
    glBindFramebuffer(GL_DRAW_FRAMEBUFFER, 0);
    glViewport(0, 0, w, h);
    glDisable(GL_SCISSOR_TEST);
    glClearColor(0, 0, 0, 1);
    glClear(GL_COLOR_BUFFER_BIT);
    glBlitFramebuffer(0, 0, width, height, 0, 0, w, h, GL_COLOR_BUFFER_BIT, GL_LINEAR);
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    SDL_GL_SwapWindow(window_);
}

std::string AppWindow::description() const {
    const char* renderer = reinterpret_cast<const char*>(glGetString(GL_RENDERER));
    return std::string("SDL window (") + SDL_GetCurrentVideoDriver() + "), " + (renderer ? renderer : "unknown renderer");
}

void AppWindow::pumpEvents(Engine& engine) {
    SDL_PumpEvents();
    SDL_Event events[16];
    int count = 0;
    // Only the window's own events: pointer input stays queued for the UI event system.
    bool closed = false;
    while ((count = SDL_PeepEvents(events, 16, SDL_GETEVENT, SDL_QUIT, SDL_QUIT)) > 0)
        closed = true;
    while ((count = SDL_PeepEvents(events, 16, SDL_GETEVENT, SDL_WINDOWEVENT, SDL_WINDOWEVENT)) > 0)
        for (int i = 0; i < count; ++i)
            if (events[i].window.event == SDL_WINDOWEVENT_CLOSE) closed = true;
    if (closed && !closedBefore_) {
        Log::info("window: closed, quitting");
        closedBefore_ = true;
    }
    if (closed) engine.requestQuit();
    // Keys, the wheel, controllers and gestures are not read by anything yet: dropped, so the queue stays short.
    SDL_FlushEvents(SDL_KEYDOWN, SDL_MOUSEMOTION - 1);
    SDL_FlushEvent(SDL_MOUSEWHEEL);
    SDL_FlushEvents(SDL_JOYAXISMOTION, SDL_FINGERDOWN - 1);
    SDL_FlushEvents(SDL_DOLLARGESTURE, SDL_LASTEVENT);
    int w = 0, h = 0;
    drawableSize(w, h);
    if (w > 0 && h > 0 && (w != engine.screen().width() || h != engine.screen().height())) {
        engine.screen().setResolution(w, h);
        Log::info("window: screen is now " + std::to_string(w) + "x" + std::to_string(h));
    }
    float dpi = 0;
    const int display = SDL_GetWindowDisplayIndex(window_);
    if (display >= 0 && SDL_GetDisplayDPI(display, &dpi, nullptr, nullptr) == 0 && dpi > 0) {
        int ww = 0, wh = 0;
        SDL_GetWindowSize(window_, &ww, &wh);
        // A high-density window has more pixels than points: the screen's density grows with it.
        engine.screen().setDpi(ww > 0 ? dpi * float(w) / float(ww) : dpi);
    }
}

}  // namespace fern::app
