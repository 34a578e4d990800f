/*
 * Runs a Lua file, or prints the listing of the script API, in place of the normal application
 * run. Both functions build an Engine, then the AppServices on it, then a ScriptSession that does
 * the script work, and both send the application-quit notice before they return.
 */
#include "app/ScriptRunner.h"

#include <cstdio>
#include <filesystem>

#include "app/AppSetup.h"
#include "app/ScriptSession.h"
#include "engine/core/Engine.h"
#include "engine/lua/ApiListing.h"
#include "engine/lua/EngineBindings.h"
#include "engine/lua/LuaError.h"

namespace fern::app {

int runScript(const CommandLine& options, const std::filesystem::path& appDir, Settings settings) {
    // Standard output belongs to the script's prints; the log keeps its warnings and errors on standard error
    // and gives everything to fernhost.logs().
    Log::setStderrLevel(LogLevel::Warning);
    Engine engine(appDir, std::move(settings));
    AppServices services(engine);

    std::filesystem::path file = std::filesystem::absolute(*options.execFile);
    try {
        // The session lives only inside the try block, so its Lua state is closed before the quit
        // notice is sent, whether the script returned or raised.
        ScriptSession session(engine, file, options.execArgs, &services.sdk());
        // Set before run(), because fernhost.screenshot raises while the session has no writer.
        session.setScreenshotWriter(
            [&services](const std::string& path, std::string* error) { return services.screenshot(path, error); });
        session.run();
    } catch (const lua::LuaError& e) {
        std::fprintf(stderr, "fernhost: %s\n%s\n", e.message().c_str(), e.traceback().c_str());
        engine.sendApplicationQuit();
        return 1;
    }
    engine.sendApplicationQuit();
    // Reached only when the script did not raise. A screenshot that cannot be written still turns
    // the exit code into 1.
    if (options.screenshot) {
        std::string error;
        if (!services.screenshot(*options.screenshot, &error)) {
            std::fprintf(stderr, "fernhost: no screenshot written to %s: %s\n", options.screenshot->c_str(),
                         error.c_str());
            return 1;
        }
    }
    return 0;
}

int printScriptApi(const CommandLine& options, const std::filesystem::path& appDir, Settings settings) {
    Log::setStderrLevel(LogLevel::Warning);
    Engine engine(appDir, std::move(settings));
    AppServices services(engine);
    // No script file, arguments or simulators: the bindings are registered all the same, and
    // nothing calls run().
    ScriptSession session(engine, {}, {});
    std::string text = session.apiListing(options.apiFormat == "luals" ? lua::ApiFormat::LuaLs : lua::ApiFormat::Json);
    std::fwrite(text.data(), 1, text.size(), stdout);
    engine.sendApplicationQuit();
    return 0;
}

}  // namespace fern::app
