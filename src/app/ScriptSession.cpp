/*
 * Builds the Lua state for a script and carries out what the script asks of the engine: frames,
 * scenes, pointer input, screenshots and downloads. The constructor prepares the state and hangs a
 * LuaLooper on a persistent object; run() then executes the file, which calls back into these
 * methods through the `fernhost` table. Bad arguments and failed operations are reported by
 * throwing std::runtime_error. Frames advance only when the script calls step(), so queued input
 * waits until then.
 */
#include "app/ScriptSession.h"

#include <cmath>
#include <memory>
#include <stdexcept>

#include "engine/core/SceneObject.h"
#include "engine/input/EventSystem.h"
#include "engine/lua/LuaLooper.h"
#include "engine/render/RenderSystem.h"
#include "host/boot/LuaManager.h"
#include "host/core/GameConfig.h"
#include "host/update/FilesConfig.h"
#include "host/update/UpdateConfig.h"

namespace fern::app {

ScriptSession::ScriptSession(Engine& engine, std::filesystem::path file, std::vector<std::string> args,
                             SdkSimulators* sdk)
    : engine_(engine), file_(std::move(file)), args_(std::move(args)), sdk_(sdk) {
    // Subscribed before anything else is set up, so entries logged during the set-up are captured
    // too. The callback holds `this`, which is why the destructor must unsubscribe.
    logSubscription_ = Log::subscribe([this](const LogEntry& entry) { logs_.push_back(entry); });

    // The script's own folder first, so it can require its neighbours; then the application's scripts, which
    // hold the runtime's start-up files.
    if (!file_.empty()) lua_.loader().addSearchFolder(file_.parent_path());
    lua_.loader().addSearchFolder(engine_.appDir() / "GameScripts");
    host::GameConfig::ReadSettings(engine_.settings());
    host::LuaManager::OpenNativeModules(lua_.get());
    // Empties the Lua stack, so nothing the modules left there stays below what the bindings push.
    lua_settop(lua_.get(), 0);
    host::LuaManager::RegisterBindings(lua_.get());
    // Comes before start(), so `fernhost` and `arg` already exist when the state starts.
    bindScriptApi();
    lua_.start();

    SceneObject* driver = SceneObject::create("LuaLooper");
    // Keeps the driver alive when loadScene() replaces the scene; otherwise the per-frame Lua work
    // would end with the old scene.
    engine_.scenes().dontDestroyOnLoad(driver);
    lua::LuaLooper* looper = driver->addComponent<lua::LuaLooper>();
    looper->setState(lua_);
    if (Engine::setting("watch_scripts") == "1") looper->watchScripts(lua_);
}

ScriptSession::~ScriptSession() {
    // The state closes first, while the members its bound functions use still exist and while the
    // log is still captured.
    lua_.close();
    Log::unsubscribe(logSubscription_);
}

void ScriptSession::run() { lua_.doFile(file_.string()); }

void ScriptSession::step(double dt, int frames) {
    // Script code that the looper calls already runs inside a frame; stepping from there would
    // start one frame within another.
    if (engine_.inFrame()) throw std::runtime_error("fernhost.step cannot run inside a frame");
    // The negated comparison also catches NaN, which fails every comparison; infinity passes it
    // and is caught by isfinite.
    if (!(dt >= 0.0) || !std::isfinite(dt)) throw std::runtime_error("fernhost.step needs a time of 0 or more");
    // Each frame gets the whole dt: step(0.02, 3) steps the engine three times by 0.02. A count of
    // 0 does nothing.
    for (int i = 0; i < frames; ++i) engine_.step(dt);
}

void ScriptSession::loadScene(const std::string& name) {
    if (engine_.inFrame()) throw std::runtime_error("fernhost.loadScene cannot run inside a frame");
    std::string error;
    if (!engine_.scenes().loadSceneImmediate(name, &error))
        throw std::runtime_error("cannot load scene '" + name + "': " + error);
}

void ScriptSession::pointer(const std::string& phase, float x, float y, int id) {
    PointerPhase kind;
    if (phase == "down")
        kind = PointerPhase::Down;
    else if (phase == "move")
        kind = PointerPhase::Move;
    else if (phase == "up")
        kind = PointerPhase::Up;
    else if (phase == "cancel")
        kind = PointerPhase::Cancel;
    else
        throw std::runtime_error("pointer phase must be \"down\", \"move\", \"up\" or \"cancel\", not \"" + phase +
                                 "\"");
    // The kAllPointers value is reserved, so it cannot name one pointer.
    if (id == kAllPointers) throw std::runtime_error("fernhost.pointer: " + std::to_string(id) + " is no pointer id");
    if (!std::isfinite(x) || !std::isfinite(y)) throw std::runtime_error("fernhost.pointer needs a finite x and y");
    EventSystem* events = EventSystem::current();
    if (!events) throw std::runtime_error("fernhost.pointer needs the UI event system, which is not running");
    // Delivered at the start of the next frame, as input from a device would be.
    events->queue({id, kind, {x, y}, PointerButton::Left});
}

// Leaves the buffer empty, so each entry is handed out once.
std::vector<LogEntry> ScriptSession::takeLogs() { return std::exchange(logs_, {}); }

void ScriptSession::setScreen(int width, int height) {
    if (width < 1 || height < 1) throw std::runtime_error("fernhost.screen needs a width and height of 1 or more");
    engine_.screen().setResolution(width, height);
}

SdkSimulators& ScriptSession::sdk() {
    // Checked when a call is made, not when the table is bound, so a session without simulators
    // can still be built.
    if (!sdk_) throw std::runtime_error("fernhost.sdk: no simulated SDKs in this session");
    return *sdk_;
}

void ScriptSession::setNetwork(const std::string& name) {
    NetworkReachability reachability;
    if (name == "none")
        reachability = NetworkReachability::NotReachable;
    else if (name == "wifi")
        reachability = NetworkReachability::ViaLocalAreaNetwork;
    else if (name == "cellular")
        reachability = NetworkReachability::ViaCarrierDataNetwork;
    else
        throw std::runtime_error("fernhost.sdk.network takes \"none\", \"wifi\" or \"cellular\", not \"" + name + "\"");
    // Goes straight to the application, so this works without simulators too.
    engine_.application().setInternetReachability(reachability);
}

void ScriptSession::screenshot(const std::string& file) {
    if (file.empty()) throw std::runtime_error("fernhost.screenshot needs a file name");
    // This text stays in the exception when no writer is set; a writer that fails can replace it.
    std::string error = "no render device";
    if (!screenshotWriter_ || !screenshotWriter_(file, &error))
        throw std::runtime_error("fernhost.screenshot(" + file + "): " + error);
}

void ScriptSession::download(const std::string& manifestFile, lua::LuaFunctionRef listener) {
    std::string error;
    // Loaded before anything else is touched, so an unreadable manifest leaves the resource
    // manager as it was.
    std::shared_ptr<host::Update_1_2::FilesConfig> manifest =
        host::Update_1_2::FilesConfig::LoadFile(manifestFile, true, &error);
    if (!manifest) throw std::runtime_error("fernhost.download(" + manifestFile + "): " + error);
    // A set m_dlComplate on a live manager is taken to mean that a download has not finished; a
    // second one is refused.
    if (resources_.alive() && resources_->m_dlComplate)
        throw std::runtime_error("fernhost.download: a download is running");
    // Marks every file as one to fetch from the network. This must precede SetFilesConfig, which
    // takes the manifest over.
    for (const auto& node : manifest->list)
        node->position = host::Update_1_2::UpdateConfig::ResPosition::PosNet;
    // The manager is created by the first download and reused by later ones; if its object has
    // been destroyed meanwhile, a new one is made.
    if (!resources_.alive()) {
        SceneObject* holder = SceneObject::create("GameManager");
        engine_.scenes().dontDestroyOnLoad(holder);
        resources_ = holder->addComponent<host::Game::ResourceManager>();
    }
    resources_->SetFilesConfig(std::move(manifest));
    resources_->StartDLNetResource(std::move(listener), 0);
}

int ScriptSession::drawCalls() const {
    RenderSystem* system = RenderSystem::current();
    return system ? system->device().drawCallsLastFrame() : 0;
}

}  // namespace fern::app
