/*
 * Exposes the running engine's Application to Lua as a static class, together with the two enums
 * its properties return. The accessors look the application up on each call instead of capturing
 * it, so binding itself does not need a running engine.
 */
#include <string>

#include "engine/core/Application.h"
#include "engine/core/Engine.h"
#include "engine/lua/Class.h"
#include "engine/lua/EngineBindings.h"

namespace fern::lua {

namespace {
// Returns a reference for immediate use; keeping it would tie a binding to one engine.
Application& app() {
    return runningEngine("Application").application();
}
}  // namespace

// Only targetFrameRate is given a setter here; the other properties are bound with a getter alone.
// Changing the platform or the reachability is therefore left to C++ callers.
void bindApplication(lua_State* L) {
    StaticClass<Application>(L, "Application")
        .property("platform", [] { return app().platform(); })
        .property("isMobilePlatform", [] { return app().isMobilePlatform(); })
        .property("isEditor", [] { return app().isEditor(); })
        .property("dataPath", [] { return app().dataPath(); })
        .property("persistentDataPath", [] { return app().persistentDataPath(); })
        .property("streamingAssetsPath", [] { return app().streamingAssetsPath(); })
        .property("version", [] { return app().version(); })
        .property("identifier", [] { return app().identifier(); })
        .property("systemLanguage", [] { return app().systemLanguage(); })
        .property(
            "targetFrameRate", [] { return app().targetFrameRate(); },
            [](int fps) { app().setTargetFrameRate(fps); })
        .property("internetReachability", [] { return app().internetReachability(); })
        .function("Quit", [] { app().quit(); })
        .function("OpenURL", [](std::string url) { app().openURL(std::move(url)); });

    // These entries are listed by hand. A new Platform value has to be added here, in platformName
    // and in the code list of parsePlatform, or scripts have no name to compare it with.
    Enum(L, "RuntimePlatform")
        .value("OSXEditor", Platform::OSXEditor)
        .value("OSXPlayer", Platform::OSXPlayer)
        .value("WindowsPlayer", Platform::WindowsPlayer)
        .value("WindowsEditor", Platform::WindowsEditor)
        .value("IPhonePlayer", Platform::IPhonePlayer)
        .value("Android", Platform::Android)
        .value("LinuxPlayer", Platform::LinuxPlayer)
        .value("LinuxEditor", Platform::LinuxEditor);
    // The names scripts written for the usual engine compare with.
    Enum(L, "NetworkReachability")
        .value("NotReachable", NetworkReachability::NotReachable)
        .value("ReachableViaCarrierDataNetwork", NetworkReachability::ViaCarrierDataNetwork)
        .value("ReachableViaLocalAreaNetwork", NetworkReachability::ViaLocalAreaNetwork);
}

}  // namespace fern::lua
