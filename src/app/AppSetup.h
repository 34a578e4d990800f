#pragma once

#include <filesystem>
#include <memory>

#include "engine/android/JavaMessageDelivery.h"
#include "engine/core/Engine.h"
#include "engine/input/EventSystem.h"
#include "engine/input/SdlEventPump.h"
#include "engine/render/RenderSystem.h"
#include "engine/sdk/SdkSimulators.h"

namespace fern::app {

// Engine services that live outside the engine object: the render system, the UI event system (fed from SDL's
// queue once a window has brought SDL's video up), the prefs database and the log file in the writable
// folder, the desktop network reachability setting, the per-frame delivery of Java-side messages and the
// simulated vendor SDKs.
// Both the application loop and the script runner set them up the same way.
class AppServices {
public:
    explicit AppServices(Engine& engine);
    ~AppServices();
    AppServices(const AppServices&) = delete;
    AppServices& operator=(const AppServices&) = delete;

    SdkSimulators& sdk() { return *sdk_; }

private:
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
