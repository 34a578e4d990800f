#pragma once

#include <chrono>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string_view>
#include <utility>
#include <vector>

#include "engine/core/Application.h"
#include "engine/core/EngineService.h"
#include "engine/core/LayerTable.h"
#include "engine/core/Resources.h"
#include "engine/core/SceneManager.h"
#include "engine/core/Screen.h"
#include "engine/core/Settings.h"
#include "engine/core/Time.h"
#include "engine/core/World.h"

namespace fern {

// Ties the engine together for one application folder: settings, clocks, the world of scene objects, scenes,
// resources, application facts and the screen. One engine is current at a time (static look-ups such as
// SceneObject::find use it); it is current from construction to destruction.
//
// One frame (step or runFrame): frame hooks (web requests, file writes), pending starts, fixed updates (as
// many 0.02 s steps as the scaled time needs; the frame delta is capped by maximumDeltaTime), pending starts
// again, update, routines, lateUpdate, the render callbacks, end-of-frame routines, deferred destruction,
// then a pending scene swap.
class Engine {
public:
    explicit Engine(std::filesystem::path appDir, Settings settings = {});
    ~Engine();
    Engine(const Engine&) = delete;
    Engine& operator=(const Engine&) = delete;

    static Engine* current();
    // The current engine's setting `key`; empty when it is unset or no engine runs.
    static std::string setting(std::string_view key);

    // Runs exactly one frame of `unscaledDelta` seconds.
    void step(double unscaledDelta);
    // Runs one frame on the wall clock and sleeps to honour Application::targetFrameRate (60 when unset).
    void runFrame();
    bool inFrame() const { return inFrame_; }

    void requestQuit() { quitRequested_ = true; }
    bool quitRequested() const { return quitRequested_; }

    // Rendering: called once per frame after lateUpdate, lowest order first (cameras, end-of-render hooks).
    // The frame profiler times each under its name (a static string).
    int addRenderCallback(std::function<void()> callback, int order = 0,
                          std::string_view name = "render callback");
    void removeRenderCallback(int id);

    void sendApplicationPause(bool paused) { world_.broadcastPause(paused); }
    void sendApplicationFocus(bool focused) { world_.broadcastFocus(focused); }
    // Once: later calls do nothing.
    void sendApplicationQuit();

    const std::filesystem::path& appDir() const { return appDir_; }
    Settings& settings() { return settings_; }
    Time& time() { return time_; }
    World& world() { return world_; }
    SceneManager& scenes() { return scenes_; }
    Resources& resources() { return resources_; }
    Application& application() { return application_; }
    Screen& screen() { return screen_; }
    LayerTable& layers() { return layers_; }

    // The engine's service of type T (constructed from the engine on first use), or, with find, null when
    // none was made yet.
    template <class T>
    T& service() {
        if (T* existing = findService<T>()) return *existing;
        auto made = std::make_unique<T>(*this);
        T& ref = *made;
        services_.push_back({serviceKey<T>(), std::move(made)});
        return ref;
    }
    template <class T>
    T* findService() const {
        for (const auto& s : services_)
            if (s.key == serviceKey<T>()) return static_cast<T*>(s.service.get());
        return nullptr;
    }

private:
    struct ServiceSlot {
        const void* key;
        std::unique_ptr<EngineService> service;
    };
    template <class T>
    static const void* serviceKey() {
        static const char key = 0;
        return &key;
    }
    void runStarts();
    void runServices(void (EngineService::*phase)());

    struct RenderCallback {
        int id;
        int order;
        std::function<void()> callback;
        std::string_view name;
    };

    std::filesystem::path appDir_;
    Settings settings_;
    Time time_;
    LayerTable layers_;
    Application application_;
    Screen screen_;
    Resources resources_;
    World world_;
    SceneManager scenes_;
    std::vector<ServiceSlot> services_;
    std::vector<RenderCallback> renderCallbacks_;
    int nextRenderId_ = 1;
    bool inFrame_ = false;
    bool quitRequested_ = false;
    bool quitSent_ = false;
    std::optional<std::chrono::steady_clock::time_point> lastFrameStart_;
};

}  // namespace fern
