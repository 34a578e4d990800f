#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <string>

#include "engine/lua/LuaFunctionRef.h"
#include "host/bridge/LuaHandleNode.h"

namespace fern::host {

// AppsFlyer attribution: events go to the SDK device, which on the desktop only records them.
class AppsFlyerSDK {
public:
    static void native_trackEvent(const std::string& eventName, const std::map<std::string, std::string>& values);
};

// Adjust attribution: not available on the devices the game ships to (the desktop SDK says so unless told
// otherwise), and its events then go nowhere.
class AdjustBridge {
public:
    static bool Valied();
    static void ADTrackEvent(const std::string& eventName);
    static void ADTrackRevenueEvent(const std::string& eventName, double num, const std::string& currency);
};

// The advertising-tracking permission, answered by the device information (0 on this platform).
class IDFAManager {
public:
    static std::int32_t ATTrackingManagerAuthorizationStatus();
    // Replaces the script function and asks the device, whose answer goes to it through the node.
    static void GetTrackingPermissions(lua::LuaFunctionRef handle);
    static LuaHandleNode& node();
};

}  // namespace fern::host
