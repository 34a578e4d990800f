#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <exception>
#include <string>
#include <vector>

#include "app/AppRunner.h"
#include "app/AppSetup.h"
#include "app/CommandLine.h"
#include "app/ScriptRunner.h"
#include "app/SettingsLoader.h"
#include "engine/core/Application.h"

extern char** environ;

namespace {

// Whatever ends the process through std::terminate (an exception nothing caught, on any thread) is handed to
// the unhandled-exception notice first, so the error reporter records it and sends what it can.
[[noreturn]] void onTerminate() {
    static std::atomic<bool> entered{false};
    if (!entered.exchange(true)) {
        std::exception_ptr error = std::current_exception();
        std::string what = "no exception";
        try {
            if (error) std::rethrow_exception(error);
        } catch (const std::exception& e) {
            what = e.what();
        } catch (...) {
            what = "an exception of unknown type";
        }
        std::fprintf(stderr, "fernhost: terminated: %s\n", what.c_str());
        fern::Application::raiseUnhandledException(error, true);
    }
    std::abort();
}

}  // namespace

int main(int argc, char** argv) {
    using namespace fern::app;
    std::set_terminate(onTerminate);
    std::vector<std::string> args(argv + 1, argv + argc);
    CommandLineResult parsed = parseCommandLine(args);
    if (!parsed.error.empty()) {
        std::fprintf(stderr, "fernhost: %s\n", parsed.error.c_str());
        return 2;
    }
    const CommandLine& options = parsed.options;
    if (options.help) {
        std::fputs(usageText(), stdout);
        return 0;
    }

    std::filesystem::path appDir = resolveAppDir(options.appDir, options.appDirGiven);
    if (!std::filesystem::is_directory(appDir / "Data")) {
        std::fprintf(stderr, "fernhost: %s is not an application folder (it has no Data folder)\n",
                     appDir.c_str());
        return 2;
    }
    SettingsLoadResult settings = loadSettings(appDir, options.sets, environ);
    if (!settings.error.empty()) {
        std::fprintf(stderr, "fernhost: %s\n", settings.error.c_str());
        return 2;
    }

    fern::Settings engineSettings = fern::Settings::fromMap(settings.values);
    if (options.execFile) return runScript(options, appDir, std::move(engineSettings));
    return runApplication(options, appDir, std::move(engineSettings));
}
