#pragma once

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/lua/LuaState.h"

namespace fern::app {

// The script state of fernhost --exec, built as the script host builds its own (the native modules in the
// same order, every engine and host binding, the runtime's start-up scripts) but without the boot; plus a
// per-frame driver on a persistent object, the log captured for the script, and the `fernhost` table
// (ScriptSession_lua).
class ScriptSession {
public:
    ScriptSession(Engine& engine, std::filesystem::path file, std::vector<std::string> args);
    ~ScriptSession();
    ScriptSession(const ScriptSession&) = delete;
    ScriptSession& operator=(const ScriptSession&) = delete;

    // Runs the file; throws lua::LuaError when it raises.
    void run();

    // What the `fernhost` table does.
    void step(double dt, int frames);
    void loadScene(const std::string& name);
    void pointer(const std::string& phase, float x, float y, int id);
    std::vector<LogEntry> takeLogs();
    void setScreen(int width, int height);
    void screenshot(const std::string& file);
    int drawCalls() const;
    // What fernhost.screenshot writes with (the application's services know the device).
    using ScreenshotWriter = std::function<bool(const std::string& file, std::string* error)>;
    void setScreenshotWriter(ScreenshotWriter writer) { screenshotWriter_ = std::move(writer); }

private:
    void bindScriptApi();

    Engine& engine_;
    std::filesystem::path file_;
    std::vector<std::string> args_;
    lua::LuaState lua_;
    std::vector<LogEntry> logs_;
    int logSubscription_ = 0;
    ScreenshotWriter screenshotWriter_;
};

}  // namespace fern::app
