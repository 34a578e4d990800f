#include "app/AppSetup.h"

#include <SDL.h>

#include "engine/android/JavaMessageDelivery.h"
#include "engine/core/Log.h"
#include "engine/io/Prefs.h"
#include "engine/nav/NavComponents.h"
#include "engine/physics/PhysicsComponents.h"
#include "engine/ui/SpriteResources.h"
#include "engine/ui/UiComponents.h"
#include "host/render/PostProcessShaders.h"

namespace fern::app {

namespace {

NetworkReachability reachabilityFromSetting(const std::string& value) {
    if (value == "none") return NetworkReachability::NotReachable;
    if (value == "cellular") return NetworkReachability::ViaCarrierDataNetwork;
    if (value != "wifi" && !value.empty()) Log::warning("unknown network setting '" + value + "', using wifi");
    return NetworkReachability::ViaLocalAreaNetwork;
}

}  // namespace

AppServices::AppServices(Engine& engine) {
    std::filesystem::path writable = engine.application().persistentDataPath();
    std::error_code ec;
    std::filesystem::create_directories(writable, ec);
    if (ec) Log::error("cannot create the writable folder " + writable.string() + ": " + ec.message());
    if (!Log::openFile(writable / "fernhost.log")) Log::warning("cannot open the log file in " + writable.string());
    Prefs::setDefaultPath(writable / "prefs.db");

    // Only the recording device exists so far; the OpenGL device comes with windows.
    std::string device = engine.settings().get("render", "");
    if (!device.empty() && device != "null")
        Log::warning("render device '" + device + "' is not in this build: using the null device");
    render_ = std::make_unique<RenderSystem>(engine);
    // The null device compiles no programs: it declares the post-processing shaders by name and pass count.
    host::declarePostProcessShaders(render_->shaders());
    registerUiComponents();  // so scenes can hold widgets before any script runs
    registerPhysicsComponents();
    registerNavComponents();
    // Pictures under Data/Resources load as sprites (and textures) from the first frame.
    addSpriteResources(engine.resources());
    sdlPump_ = std::make_unique<SdlEventPump>();
    events_ = std::make_unique<EventSystem>(engine);
    events_->addSource([this, &engine](EventSystem& events) {
        if (!SDL_WasInit(SDL_INIT_VIDEO)) return;
        sdlPump_->pump(events, engine.screen().width(), engine.screen().height());
    });

    engine.application().setInternetReachability(reachabilityFromSetting(engine.settings().get("network", "wifi")));

    // Java answers arrive on Java's threads; they reach the scene on the main thread, once per frame.
    javaMessages_ = std::make_unique<JavaMessageDelivery>();
    // No vendor SDK exists on the desktop: each one is simulated in test mode, set up by the sdk_ settings.
    sdk_ = std::make_unique<SdkSimulators>(engine.settings());
}

AppServices::~AppServices() {
    sdk_.reset();
    javaMessages_.reset();
    Log::openFile({});
}

std::filesystem::path resolveAppDir(const std::string& given, bool wasGiven) {
    if (wasGiven) return given;
    if (std::filesystem::is_directory("demo")) return "demo";
    return std::filesystem::path(FERN_SOURCE_DIR) / "demo";
}

}  // namespace fern::app
