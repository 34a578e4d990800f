#pragma once

#include <filesystem>
#include <memory>
#include <string>

#include "engine/android/JavaMessageDelivery.h"
#include "engine/core/Engine.h"
#include "engine/input/EventSystem.h"
#include "engine/input/SdlEventPump.h"
#include "engine/render/RenderSystem.h"
#include "engine/sdk/SdkSimulators.h"
#include "engine/render/gl/GlDevice.h"

namespace fern::app {

// Engine services that live outside the engine object: the render system, the UI event system (fed from SDL's
// queue once a window has brought SDL's video up), the prefs database and the log file in the writable
// folder, the desktop network reachability setting, the per-frame delivery of Java-side messages and the
// simulated vendor SDKs.
// Both the application loop and the script runner set them up the same way.
//
// The render device comes from the setting `render`: "gl" or "null", by default "gl" with a window and
// "null" headless. A windowed run opens an SDL window of screen_width x screen_height; where none can be
// opened, or the gl device cannot be made, the run goes on headless on the null device (logged).
class AppServices {
public:
    explicit AppServices(Engine& engine, bool windowed = false);
    ~AppServices();
    AppServices(const AppServices&) = delete;
    AppServices& operator=(const AppServices&) = delete;

    SdkSimulators& sdk() { return *sdk_; }
    // The gl device when the run draws, else null.
    GlDevice* glDevice() const { return gl_; }
    class AppWindow* window() const { return window_; }
    // Writes the last frame drawn to a PNG file; false with the reason when there is none.
    bool screenshot(const std::filesystem::path& file, std::string* error) const;

private:
    std::unique_ptr<RenderDevice> makeDevice(Engine& engine, bool windowed);

    GlDevice* gl_ = nullptr;
    class AppWindow* window_ = nullptr;
    std::unique_ptr<RenderSystem> render_;
    std::unique_ptr<SdlEventPump> sdlPump_;
    std::unique_ptr<EventSystem> events_;
    std::unique_ptr<JavaMessageDelivery> javaMessages_;
    std::unique_ptr<SdkSimulators> sdk_;
};

// The application folder named on the command line, or the demo: "demo" in the working folder when it is
// there, else the demo of the source tree this program was built from.
std::filesystem::path resolveAppDir(const std::string& given, bool wasGiven);

}  // namespace fern::app
