/*
 * Builds the engine, drives its frames and tears it down. runFrame() measures the wall clock and
 * hands the delta to step(), which runs the phases in a fixed order on the shared clock, world,
 * services and render callbacks. The currentEngine pointer lets static look-ups reach the one live
 * engine, and inFrame_ keeps frames from nesting.
 */
#include "engine/core/Engine.h"

#include <algorithm>
#include <stdexcept>
#include <thread>

#include "engine/core/FrameHooks.h"
#include "engine/core/FrameProfiler.h"
#include "engine/core/Log.h"

namespace fern {

namespace {
Engine* currentEngine = nullptr;
constexpr int kDefaultFrameRate = 60;
}  // namespace

// Members are initialised in the order the class declares them, so the clock, settings, layers and
// resources exist before the world and scenes that are given them. Reordering the declarations
// would break this.
Engine::Engine(std::filesystem::path appDir, Settings settings)
    : appDir_(std::move(appDir)),
      settings_(std::move(settings)),
      application_(appDir_, settings_, [this] { requestQuit(); }),
      screen_(settings_),
      resources_(appDir_ / "Data" / "Resources"),
      world_(time_),
      scenes_(world_, resources_, layers_, appDir_ / "Data" / "Scenes") {
    // A throw here skips the destructor, so the engine already running stays current.
    if (currentEngine) throw std::logic_error("another engine is already running");
    currentEngine = this;
    std::string error;
    // A layer table that fails to load is only logged, and the engine goes on.
    if (!layers_.load(appDir_ / "Data" / "layers.json", error)) Log::error("layer names: " + error);
}

Engine::~Engine() {
    // Scene objects go while services, resources and the current-engine pointer are all still
    // there for their teardown to use.
    world_.destroyAll();
    // Newest first: a service may use one made before it.
    while (!services_.empty())
        services_.pop_back();
    resources_.unloadAll();
    if (currentEngine == this) currentEngine = nullptr;
}

Engine* Engine::current() {
    return currentEngine;
}

std::string Engine::setting(std::string_view key) {
    return currentEngine ? currentEngine->settings_.get(key) : std::string();
}

void Engine::step(double unscaledDelta) {
    if (inFrame_) {
        Log::error("a frame cannot be stepped from inside a frame");
        return;
    }
    inFrame_ = true;
    time_.beginFrame(unscaledDelta);
    FrameHooks::runAll();
    runStarts();
    while (time_.beginFixedStep()) {
        world_.runFixedUpdate();
        runServices(&EngineService::fixedStep);
    }
    time_.endFixedSteps();
    // Objects created by the hooks' starts or the fixed steps get their start before the first
    // update.
    runStarts();
    world_.runUpdate();
    runServices(&EngineService::frameUpdate);
    {
        FrameProfiler::Scope timed("routines");
        world_.routines().runFramePhase();
    }
    world_.runLateUpdate();
    // Iterates over a copy, since a callback may add or remove callbacks. Such changes count from
    // the next frame: one removed during this loop still runs once more.
    auto callbacks = renderCallbacks_;
    for (auto& c : callbacks) {
        FrameProfiler::Scope timed(c.name);
        c.callback();
    }
    {
        FrameProfiler::Scope timed("routines");
        world_.routines().runEndOfFramePhase();
    }
    {
        FrameProfiler::Scope timed("destroys and scene loads");
        world_.processDestroys();
        scenes_.processPending();
        // The scene swap may itself queue destructions; this second pass clears them in the same
        // frame.
        world_.processDestroys();
    }
    FrameProfiler::endFrame();
    inFrame_ = false;
}

void Engine::runStarts() {
    FrameProfiler::Scope timed("starts");
    world_.runStarts();
}

void Engine::runServices(void (EngineService::*phase)()) {
    // By index: a service may make another while it runs.
    for (size_t i = 0; i < services_.size(); ++i) {
        // Takes the service's own address, not a reference to its slot: a service made during the
        // call can reallocate the vector, but the heap object does not move.
        EngineService* service = services_[i].service.get();
        FrameProfiler::Scope timed(service->profileName());
        (service->*phase)();
    }
}

void Engine::runFrame() {
    auto start = std::chrono::steady_clock::now();
    // The first frame has no predecessor and gets a delta of 0.
    double delta = lastFrameStart_ ? std::chrono::duration<double>(start - *lastFrameStart_).count() : 0.0;
    lastFrameStart_ = start;
    step(delta);
    int fps = application_.targetFrameRate();
    if (fps <= 0) fps = kDefaultFrameRate;
    auto frame = std::chrono::duration_cast<std::chrono::steady_clock::duration>(
        std::chrono::duration<double>(1.0 / fps));
    // Counts from the frame's start, so work time is included: at 60 fps a frame lasts about 16.7
    // ms, and 5 ms of work leaves about 11.7 ms of sleep. A frame that overran does not sleep.
    std::this_thread::sleep_until(start + frame);
}

int Engine::addRenderCallback(std::function<void()> callback, int order, std::string_view name) {
    int id = nextRenderId_++;
    // upper_bound places a new callback after those of equal order, so ties run in the order they
    // were added: adding order 0 to 0, 10 gives 0, new 0, 10.
    auto at = std::upper_bound(renderCallbacks_.begin(), renderCallbacks_.end(), order,
                               [](int o, const RenderCallback& c) { return o < c.order; });
    renderCallbacks_.insert(at, RenderCallback{id, order, std::move(callback), name});
    return id;
}

void Engine::removeRenderCallback(int id) {
    std::erase_if(renderCallbacks_, [id](const RenderCallback& c) { return c.id == id; });
}

void Engine::sendApplicationQuit() {
    if (quitSent_) return;
    // Set before the broadcast, so a quit handler that calls this again returns at once.
    quitSent_ = true;
    world_.broadcastQuit();
}

}  // namespace fern
