/*
 * Puts a fallback behind each question to AndroidInterface, so callers get a plain value whether
 * or not the Java side answers. The version name and code are cached in function-local statics
 * shared by all callers until resetCache() empties them; the other answers are fetched on every
 * call.
 */
#include "host/core/DeviceManager.h"

#include <algorithm>
#include <cctype>

#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "host/core/AndroidInterface.h"

namespace fern::host {

namespace {

// Asked of the Java side once per run.
std::string& versionName() {
    static std::string name;
    return name;
}

// -1 marks a code not yet known, so AppVersionCode() asks again on each call until an answer
// arrives.
std::int64_t& versionCode() {
    static std::int64_t code = -1;
    return code;
}

}  // namespace

std::string DeviceManager::AppVersionName() {
    std::string& cache = versionName();
    if (cache.empty()) {
        // The engine's version is put in first and a Java answer replaces it. Once the cache holds
        // text, even the engine's, Java is not asked again before resetCache().
        if (Engine* engine = Engine::current()) cache = engine->application().version();
        if (auto answer = AndroidInterface::AppVersionName()) cache = *answer;
    }
    return cache;
}

std::int64_t DeviceManager::AppVersionCode() {
    std::int64_t& cache = versionCode();
    if (cache < 0) {
        if (auto answer = AndroidInterface::AppVersionCode()) cache = *answer;
    }
    return cache;
}

std::string DeviceManager::GetCountry() {
    std::string country = AndroidInterface::GetCountry().value_or("");
    // toupper() is undefined for negative values, hence the unsigned char parameter; "us" becomes
    // "US".
    std::transform(country.begin(), country.end(), country.begin(),
                   [](unsigned char c) { return static_cast<char>(std::toupper(c)); });
    return country;
}

bool DeviceManager::LocalModel() {
    return AndroidInterface::LocalModel().value_or(false);
}

bool DeviceManager::DebugModel() {
    return AndroidInterface::DebugModel().value_or(false);
}

std::string DeviceManager::ChannelName() {
    // An empty name from Java still counts as an answer and is returned as it is.
    if (auto answer = AndroidInterface::ChannelName()) return *answer;
    // No Java side: the build's channel setting stands in for it.
    return Engine::setting("channel");
}

bool DeviceManager::hasNotchScreen() {
    return AndroidInterface::hasNotchScreen().value_or(false);
}

std::int32_t DeviceManager::VibrateValue(std::int32_t type) {
    switch (type) {
        case 0:
            return 12;
        case 1:
            return 22;
        case 2:
            return 40;
        default:
            return 0;
    }
}

// An unknown type is not filtered out: it sends a value of 0.
void DeviceManager::SetImpact(std::int32_t type) {
    // An unreachable activity is logged here; a reached one that failed was logged as an error already.
    if (!AndroidInterface::setVibrate(VibrateValue(type)))
        Log::info("DeviceManager.SetImpact: no vibration, the Android activity is not reachable or refused");
}

// The callback runs before this function returns, and an empty one is skipped.
void DeviceManager::GetTrackingPermissions(const std::function<void(std::int32_t)>& callBack) {
    if (callBack) callBack(DEFAULT_IDFA_AUTHOR_STATUS);
}

void DeviceManager::resetCache() {
    versionName().clear();
    versionCode() = -1;
}

}  // namespace fern::host
