#pragma once

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/Ref.h"
#include "engine/lua/ApiListing.h"
#include "engine/lua/LuaFunctionRef.h"
#include "engine/lua/LuaState.h"
#include "engine/sdk/SdkSimulators.h"
#include "host/update/ResourceManager.h"

namespace fern::app {

// The script state of fernhost --exec, built as the script host builds its own (the native modules in the
// same order, every engine and host binding, the runtime's start-up scripts) but without the boot; plus a
// per-frame driver on a persistent object, the log captured for the script, and the `fernhost` table
// (ScriptSession_lua), with
// fernhost.sdk to drive the simulated SDKs.
class ScriptSession {
public:
    // `sdk`: the simulated SDKs that fernhost.sdk drives (none: its calls raise).
    ScriptSession(Engine& engine, std::filesystem::path file, std::vector<std::string> args,
                  SdkSimulators* sdk = nullptr);
    ~ScriptSession();
    ScriptSession(const ScriptSession&) = delete;
    ScriptSession& operator=(const ScriptSession&) = delete;

    // Runs the file; throws lua::LuaError when it raises.
    void run();
    // What the state's bindings register (fernhost --api).
    std::string apiListing(lua::ApiFormat format) { return lua::apiListing(lua_.get(), format); }

    // What the `fernhost` table does.
    void step(double dt, int frames);
    void loadScene(const std::string& name);
    void pointer(const std::string& phase, float x, float y, int id);
    std::vector<LogEntry> takeLogs();
    void setScreen(int width, int height);
    SdkSimulators& sdk();
    void setNetwork(const std::string& name);
    void screenshot(const std::string& file);
    int drawCalls() const;
    // The background download of every file of the manifest `manifestFile` (as if none were local) from the
    // res_url setting's server, through the resource manager; `listener` hears it as a script's listener
    // does.
    void download(const std::string& manifestFile, lua::LuaFunctionRef listener);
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
    SdkSimulators* sdk_ = nullptr;
    ScreenshotWriter screenshotWriter_;
    Ref<host::Game::ResourceManager> resources_;
};

}  // namespace fern::app
