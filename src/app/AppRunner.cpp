#include "app/AppRunner.h"

#include <csignal>
#include <cstdio>

#include "app/AppSetup.h"
#include "app/FrameGuard.h"
#include "engine/core/Engine.h"
#include "host/boot/BootComponents.h"

namespace fern::app {

namespace {

volatile std::sig_atomic_t stopSignal = 0;

void onStopSignal(int) {
    stopSignal = 1;
}

}  // namespace

int runApplication(const CommandLine& options, const std::filesystem::path& appDir, Settings settings) {
    if (!options.headless) {
        // Windows arrive with the render device; until then every run draws nothing and needs no display.
        Log::info("no window support in this build: running headless");
    }
    Engine engine(appDir, std::move(settings));
    AppServices services(engine);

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
        if (!runFrameGuarded([&] { engine.runFrame(); })) return 1;
    }
    engine.sendApplicationQuit();
    return 0;
}

}  // namespace fern::app
