/*
 * Registers the analytics, tracking, reachability and e-mail bridges as static classes in a Lua
 * state, so scripts reach the C++ functions by class and function name. Nearly all entries bind
 * the C++ function directly; one goes through a lambda to accept a missing argument.
 */
#include <map>
#include <optional>
#include <string>

#include "engine/lua/Class.h"
#include "host/HostBindings.h"
#include "host/platform/AnalyticsBridges.h"
#include "host/platform/DeviceBridges.h"

namespace fern::host {

void bindDeviceBridges(lua_State* L) {
    // The optional lets a script leave out the value table: nil becomes an empty map, and the
    // event is still sent.
    lua::StaticClass<AppsFlyerSDK>(L, "AppsFlyerSDK")
        .function("native_trackEvent", [](std::string eventName, std::optional<std::map<std::string, std::string>> values) {
            AppsFlyerSDK::native_trackEvent(eventName, values.value_or(std::map<std::string, std::string>{}));
        });
    // The strings are the names scripts call, so changing one, even the spelling of "Valied",
    // breaks its callers.
    lua::StaticClass<AdjustBridge>(L, "AdjustBridge")
        .function("Valied", &AdjustBridge::Valied)
        .function("ADTrackEvent", &AdjustBridge::ADTrackEvent)
        .function("ADTrackRevenueEvent", &AdjustBridge::ADTrackRevenueEvent);
    lua::StaticClass<IDFAManager>(L, "IDFAManager")
        .function("ATTrackingManagerAuthorizationStatus", &IDFAManager::ATTrackingManagerAuthorizationStatus)
        .function("GetTrackingPermissions", &IDFAManager::GetTrackingPermissions);
    lua::StaticClass<Reachability>(L, "Reachability")
        .function("isInternetConnected", &Reachability::isInternetConnected)
        .function("isWifiConnected", &Reachability::isWifiConnected)
        .function("isCellularConnected", &Reachability::isCellularConnected);
    lua::StaticClass<Email>(L, "Email").function("Send", &Email::Send).function("EscapeURL", &Email::EscapeURL);
}

}  // namespace fern::host
