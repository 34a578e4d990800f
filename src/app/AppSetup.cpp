#include "app/AppSetup.h"

#include <SDL.h>

#include "app/AppWindow.h"
#include "engine/android/JavaMessageDelivery.h"
#include "engine/assets/PngWriter.h"
#include "engine/core/Log.h"
#include "engine/core/SceneObject.h"
#include "engine/io/Prefs.h"
#include "engine/nav/NavComponents.h"
#include "engine/physics/PhysicsComponents.h"
#include "engine/render/NullDevice.h"
#include "engine/text/Font.h"
#include "engine/text/FontResources.h"
#include "engine/ui/SpriteResources.h"
#include "engine/ui/Text.h"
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

// The program's null device runs for as long as the game does and nobody reads its records: it keeps only
// the last frame's.
std::unique_ptr<RenderDevice> headlessNullDevice() {
    auto device = std::make_unique<NullDevice>();
    device->keepOnlyTheLastFrame();
    return device;
}

}  // namespace

std::unique_ptr<RenderDevice> AppServices::makeDevice(Engine& engine, bool windowed) {
    std::string choice = engine.settings().get("render", "");
    if (choice.empty()) choice = windowed ? "gl" : "null";
    if (choice != "gl" && choice != "null") {
        Log::warning("unknown render device '" + choice + "' (gl or null): using the null device");
        choice = "null";
    }
    if (windowed && choice == "null") Log::info("the null device draws nothing: no window is opened");
    if (choice == "null") return headlessNullDevice();

    // The application's own shaders first, then the ones this program was built with.
    GlDeviceOptions options;
    options.shaderFolders = {engine.appDir() / "Data" / "Shaders",
                             std::filesystem::path(FERN_SOURCE_DIR) / "demo" / "Data" / "Shaders"};
    std::string error;
    std::unique_ptr<GlDevice> device;
    if (windowed) {
        std::unique_ptr<AppWindow> window =
            AppWindow::open(engine.screen().width(), engine.screen().height(), "fernhost", &error);
        if (window) {
            window_ = window.get();
            window_->pumpEvents(engine);  // the screen takes the window's real size at once
            device = std::make_unique<GlDevice>(std::move(window), options);
        } else {
            Log::warning("no window (" + error + "): running headless");
        }
    }
    if (!device) device = GlDevice::createHeadless(options, &error);
    if (!device) {
        Log::error("the gl device cannot start (" + error + "): using the null device, nothing is drawn");
        return headlessNullDevice();
    }
    gl_ = device.get();
    return device;
}

bool AppServices::screenshot(const std::filesystem::path& file, std::string* error) const {
    if (!gl_) {
        if (error) *error = "nothing is drawn on the null device (use --render gl)";
        return false;
    }
    PngImage image;
    if (!gl_->readScreen(image)) {
        if (error) *error = "no frame has been drawn yet";
        return false;
    }
    return writePngFile(file, image, error);
}

AppServices::AppServices(Engine& engine, bool windowed) {
    std::filesystem::path writable = engine.application().persistentDataPath();
    std::error_code ec;
    std::filesystem::create_directories(writable, ec);
    if (ec) Log::error("cannot create the writable folder " + writable.string() + ": " + ec.message());
    if (!Log::openFile(writable / "fernhost.log")) Log::warning("cannot open the log file in " + writable.string());
    Prefs::setDefaultPath(writable / "prefs.db");

    render_ = std::make_unique<RenderSystem>(engine, makeDevice(engine, windowed));
    // The null device compiles no programs: it declares the post-processing shaders by name and pass count.
    if (!gl_) host::declarePostProcessShaders(render_->shaders());
    registerUiComponents();  // so scenes can hold widgets before any script runs
    registerPhysicsComponents();
    registerNavComponents();
    // Pictures under Data/Resources load as sprites (and textures) from the first frame.
    addSpriteResources(engine.resources());
    // Texts without a font of their own draw with the application's default font.
    addFontResources(engine.resources());
    const std::string fontName = engine.settings().get("default_font", "Fonts/DejaVuSans");
    std::string fontError;
    if (Font* font = fontName.empty() ? nullptr : engine.resources().load<Font>(fontName, &fontError))
        Text::setDefaultFont(font);
    else if (!fontName.empty())
        Log::warning("default font '" + fontName + "' not found" + (fontError.empty() ? "" : ": " + fontError));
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
    Text::setDefaultFont(nullptr);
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
