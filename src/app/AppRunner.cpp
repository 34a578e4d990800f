/*
 * Takes one application from startup to its exit code: the engine and its services are built, the
 * entry scene is loaded, and frames run until a quit request, a stop signal or the frame limit.
 * Each turn handles window events first, then the frame, then the pictures that have become due. A
 * log subscription only marks a picture as due; the loop writes it once the frame is complete.
 */
#include "app/AppRunner.h"

#include <csignal>
#include <cstdio>
#include <string>
#include <vector>

#include "app/AppSetup.h"
#include "app/AppWindow.h"
#include "app/FrameGuard.h"
#include "engine/core/Engine.h"
#include "host/boot/BootComponents.h"

namespace fern::app {

namespace {

volatile std::sig_atomic_t stopSignal = 0;

void onStopSignal(int) {
    // Only sets the flag: a signal handler may do very little, so the loop tests it between frames
    // and shuts down from there.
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

    // Screenshots taken when a log line shows the run reached a step.
    struct ShotOn {
        std::string text;
        std::string file;
        bool seen = false;
        bool written = false;
    };
    std::vector<ShotOn> shots;
    for (const auto& [text, file] : options.screenshotsOn) shots.push_back({text, file});
    // Declared after shots, so it is destroyed first on every return and the callback never sees a
    // dead vector.
    struct Subscription {
        int id = 0;
        ~Subscription() {
            if (id) Log::unsubscribe(id);
        }
    } logSubscription;
    if (!shots.empty())
        logSubscription.id = Log::subscribe([&shots](const LogEntry& entry) {
            for (ShotOn& shot : shots)
                if (!shot.seen && entry.text.find(shot.text) != std::string::npos) shot.seen = true;
        });
    auto writeDueShots = [&] {
        for (ShotOn& shot : shots) {
            if (!shot.seen || shot.written) continue;
            std::string error;
            // Set before the attempt, so a picture that fails is logged once and not tried again
            // on every later frame.
            shot.written = true;
            if (services.screenshot(shot.file, &error))
                Log::info("screenshot written to " + shot.file);
            else
                Log::error("no screenshot written to " + shot.file + ": " + error);
        }
    };

    std::signal(SIGINT, onStopSignal);
    std::signal(SIGTERM, onStopSignal);
    for (long frame = 0; !engine.quitRequested() && !stopSignal; ++frame) {
        // Frames count from 0: a limit of 2 runs frames 0 and 1, and a limit of 0 runs none.
        if (options.frames && frame >= *options.frames) break;
        if (AppWindow* window = services.window()) window->pumpEvents(engine);
        if (engine.quitRequested()) break;
        // A frame that threw ends the run here, without the quit message or the final screenshot.
        if (!runFrameGuarded([&] { engine.runFrame(); })) return 1;
        writeDueShots();
    }
    engine.sendApplicationQuit();
    bool shotsMissing = false;
    for (const ShotOn& shot : shots)
        if (!shot.written) {
            std::fprintf(stderr, "fernhost: no screenshot written to %s: \"%s\" was never logged\n",
                         shot.file.c_str(), shot.text.c_str());
            shotsMissing = true;
        }
    if (options.screenshot) {
        std::string error;
        if (!services.screenshot(*options.screenshot, &error)) {
            std::fprintf(stderr, "fernhost: no screenshot written to %s: %s\n", options.screenshot->c_str(),
                         error.c_str());
            return 1;
        }
        Log::info("screenshot written to " + *options.screenshot);
    }
    return shotsMissing ? 1 : 0;
}

}  // namespace fern::app
