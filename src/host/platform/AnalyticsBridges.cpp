/*
 * Static bridges pass analytics events and the tracking-permission request from callers to the SDK
 * devices held by Sdk::current() and to DeviceManager. SDK pointers are looked up afresh on each
 * call, and an absent SDK drops the event silently. The permission answer travels back through one
 * shared node.
 */
#include "host/platform/AnalyticsBridges.h"

#include <exception>
#include <utility>

#include "engine/sdk/Sdk.h"
#include "host/core/DeviceManager.h"

namespace fern::host {

void AppsFlyerSDK::native_trackEvent(const std::string& eventName, const std::map<std::string, std::string>& values) {
    if (AppsFlyerSdk* sdk = Sdk::current().appsFlyer.get()) sdk->trackEvent(eventName, values);
}

bool AdjustBridge::Valied() {
    AdjustSdk* sdk = Sdk::current().adjust.get();
    // Both the SDK object and its own availability flag are needed; the two event methods test
    // this themselves, so callers need not.
    return sdk && sdk->isAvailable();
}

void AdjustBridge::ADTrackEvent(const std::string& eventName) {
    if (Valied()) Sdk::current().adjust->trackEvent(eventName);
}

void AdjustBridge::ADTrackRevenueEvent(const std::string& eventName, double num, const std::string& currency) {
    if (Valied()) Sdk::current().adjust->trackRevenue(eventName, num, currency);
}

LuaHandleNode& IDFAManager::node() {
    static LuaHandleNode m_lua;
    return m_lua;
}

std::int32_t IDFAManager::ATTrackingManagerAuthorizationStatus() {
    return DeviceManager::ATTrackingManagerAuthorizationStatus();
}

void IDFAManager::GetTrackingPermissions(lua::LuaFunctionRef handle) {
    // The earlier function goes first, so the node holds just the new one when the answer comes.
    // The callback captures nothing and reads the node at answer time.
    node().UnRegistHandle();
    node().RegistHandle(std::move(handle), true);
    DeviceManager::GetTrackingPermissions([](std::int32_t status) {
        try {
            node().CallHandle(status);
        } catch (const std::exception&) {
            // Logged by the node.
        }
    });
}

}  // namespace fern::host
