/*
 * Starts fernhost: parses the command line, finds the application folder, loads its settings and
 * hands all three to one of the run modes. A bad command line, folder or settings source ends with
 * exit code 2 before any mode starts; otherwise the mode's result is the exit code.
 */
#include <cstdio>
#include <string>
#include <vector>

#include "app/AppRunner.h"
#include "app/AppSetup.h"
#include "app/CommandLine.h"
#include "app/FrameGuard.h"
#include "app/ScriptRunner.h"
#include "app/SettingsLoader.h"

extern char** environ;

int main(int argc, char** argv) {
    using namespace fern::app;
    // Installed first, so that a failure during the start-up below is reported too.
    installTerminateReporter();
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
    // Checked before loadSettings, which reads its file from this Data folder.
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
    // The API listing is tested first, so it wins when a script file is given as well.
    if (options.api) return printScriptApi(options, appDir, std::move(engineSettings));
    if (options.execFile) return runScript(options, appDir, std::move(engineSettings));
    return runApplication(options, appDir, std::move(engineSettings));
}
