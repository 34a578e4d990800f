#include "app/AppRunner.h"

#include <csignal>
#include <cstdio>

#include "app/AppSetup.h"
#include "app/AppWindow.h"
#include "app/FrameGuard.h"
#include "engine/core/Engine.h"
#include "host/core/BootComponents.h"

namespace fern::app {

namespace {

volatile std::sig_atomic_t stopSignal = 0;

void onStopSignal(int) {
    stopSignal = 1;
}

}  // namespace

int runApplication(const CommandLine& options, const std::filesystem::path& appDir, Settings settings) {
    Engine engine(appDir, std::move(settings));
    AppServices services(engine, !options.headless);

    host::registerHostComponents();  // the entry scene carries the boot before any script runs
    std::string error;
    if (!engine.scenes().loadSceneImmediate("Main", &error)) {
        std::fprintf(stderr, "fernhost: cannot load the entry scene \"Main\" of %s: %s\n", appDir.c_str(),
                     error.c_str());
        return 2;
    }

    std::signal(SIGINT, onStopSignal);
    std::signal(SIGTERM, onStopSignal);
    for (long frame = 0; !engine.quitRequested() && !stopSignal; ++frame) {
        if (options.frames && frame >= *options.frames) break;
        if (AppWindow* window = services.window()) window->pumpEvents(engine);
        if (engine.quitRequested()) break;
        if (!runFrameGuarded([&] { engine.runFrame(); })) return 1;
    }
    engine.sendApplicationQuit();
    if (options.screenshot) {
        std::string error;
        if (!services.screenshot(*options.screenshot, &error)) {
            std::fprintf(stderr, "fernhost: no screenshot written to %s: %s\n", options.screenshot->c_str(),
                         error.c_str());
            return 1;
        }
        Log::info("screenshot written to " + *options.screenshot);
    }
    return 0;
}

}  // namespace fern::app
