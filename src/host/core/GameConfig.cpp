/*
 * Keeps one set of configuration fields for the process and builds the resource, update and config
 * addresses from them. ReadSettings fills the fields from the settings, then LoadConfig asks the
 * device for its flags and channel and chooses the server address again, so the order of the two
 * matters. The URL builders read the fields anew on each call and therefore follow later changes.
 * The performance level comes from the preferences, or from a probe of the device when no usable
 * level is stored.
 */
#include "host/core/GameConfig.h"

#include <algorithm>
#include <cctype>
#include <memory>
#include <optional>

#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/io/Prefs.h"
#include "host/core/DeviceFacts.h"
#include "host/core/DeviceManager.h"

namespace fern::host {

namespace {

// The empty settings are static because a reference to them is returned; with no engine, look-ups
// simply find nothing.
const Settings& settings() {
    static const Settings none;
    Engine* engine = Engine::current();
    return engine ? engine->settings() : none;
}

Platform platform() {
    Engine* engine = Engine::current();
    return engine ? engine->application().platform() : Platform::LinuxPlayer;
}

std::string bundleIdentifier() {
    Engine* engine = Engine::current();
    return engine ? engine->application().identifier() : std::string();
}

bool isMobile() {
    return platform() == Platform::Android || platform() == Platform::IPhonePlayer;
}

bool isEditor() {
    Engine* engine = Engine::current();
    return engine && engine->application().isEditor();
}

// Server addresses are configured with or without a closing '/'; the paths added here start with one. Joining
// them must not make "host//update", which servers route differently.
std::string joinPath(const std::string& base, std::string_view path) {
    // An empty base leaves the path as it is, slash included.
    if (!base.empty() && base.back() == '/' && !path.empty() && path.front() == '/') path.remove_prefix(1);
    return base + std::string(path);
}

// Built on first use, so code that runs during static start-up can already reach the fields.
GameConfig::Fields& fieldsSlot() {
    static GameConfig::Fields fields;
    return fields;
}

}  // namespace

GameConfig::Fields& GameConfig::fields() {
    return fieldsSlot();
}

// Sets ServerUrl from server_url whatever LocalModel says, so a call after LoadConfig undoes the
// choice of a local server.
void GameConfig::ReadSettings(const Settings& s) {
    Fields& f = fieldsSlot();
    f.ResUrl = s.get("res_url");
    f.ServerUrl = s.get("server_url");
    f.GameKey = s.get("game_key");
    f.ProtocolKey = s.get("protocol_key");
    f._time = std::chrono::steady_clock::now();
}

// Assigns into the same object, so references handed out by fields() stay valid and see the start
// values.
void GameConfig::resetFields() {
    fieldsSlot() = Fields{};
}

bool GameConfig::UseEditResouce() {
    if (isMobile()) return false;
    // The setting lets a run choose without touching the stored switch.
    int stored = Prefs::shared().getInt(DeviceManager::_USE_EDITOR_RES_KEY_, 1);
    // An empty setting counts as not given and leaves the stored switch in charge. With neither
    // present the default 1 applies, and any value other than 1 means false.
    const Settings& s = settings();
    int value = s.get("edit_resources").empty() ? stored : s.getInt("edit_resources", stored);
    return value == 1;
}

// The folder is appended without adding a slash, so ResUrl has to end in one: "host/" becomes
// "host/Android/".
std::string GameConfig::ResRootUrl() {
    const std::string& res = fields().ResUrl;
    switch (platform()) {
        case Platform::Android:
            return res + "Android/";
        case Platform::WindowsEditor:
        case Platform::WindowsPlayer:
            return res + "Windows/";
        case Platform::IPhonePlayer:
            return res + "Ios/";
        case Platform::OSXEditor:
        case Platform::OSXPlayer:
            return res + "Mac/";
        // Platforms without a folder of their own, such as the Linux player, use the bare address.
        default:
            return res;
    }
}

std::string GameConfig::ResAssetsUrl() {
    return ResRootUrl() + "assets/";
}

std::string GameConfig::ResConfigsUrl() {
    return ResRootUrl() + "configs/";
}

// On Android with channel "googleplay" and version name "1.2" the tag is "android_googleplay_1.2".
// Mobile platforms send the bundle identifier as the package, Windows and Mac the desktop_package
// setting.
std::string GameConfig::UpdateUrl() {
    std::string word;
    std::string package = bundleIdentifier();
    const std::string desktopPackage = settings().get("desktop_package");
    switch (platform()) {
        case Platform::Android:
            word = "android";
            break;
        case Platform::WindowsEditor:
        case Platform::WindowsPlayer:
            word = "windows";
            package = desktopPackage;
            break;
        case Platform::IPhonePlayer:
            word = "ios";
            break;
        case Platform::OSXEditor:
        case Platform::OSXPlayer:
            word = "mac";
            package = desktopPackage;
            break;
        // The word stays empty here, so the tag starts with an underscore.
        default:
            break;
    }
    Fields& f = fields();
    std::string tag = word + "_" + f.Channel + "_" + DeviceManager::AppVersionName();
    return joinPath(f.ServerUrl, "/update?tag=" + tag + "&package=" + package + "&gameid=" + f.GameID);
}

std::string GameConfig::DataConfigUrl() {
    return joinPath(fields().ServerUrl, "/config?name=maintenance");
}

std::int32_t GameConfig::GetStageIndex(std::int32_t order) {
    Fields& f = fields();
    // The count can be changed on its own, so it is compared with the list on each call. If they
    // differ, the answer is 1 for any order.
    if (f.MAX_MAP_IMAGE_COUNT < 0 || static_cast<std::size_t>(f.MAX_MAP_IMAGE_COUNT) != f.StageIndex.size()) {
        Log::error("Stage order length is not match with MAX_MAP_IMAGE_COUNT");
        return 1;
    }
    // Orders count from 1, so order 3 reads element 2. Testing for at least 1 first keeps a
    // negative order from becoming a huge index in the cast.
    if (order >= 1 && static_cast<std::size_t>(order) <= f.StageIndex.size()) return f.StageIndex[order - 1];
    Log::error("The order is not match with StageIndex.Length :" + std::to_string(order));
    return 1;
}

void GameConfig::DumpTime(std::string_view msg) {
    Fields& f = fields();
    auto now = std::chrono::steady_clock::now();
    // Keeps only the part below a full second: a gap of 2350 ms is logged as 350.
    auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(now - f._time).count() % 1000;
    Log::info("GameConfig dump time: msg = " + std::string(msg) + " disTime = " + std::to_string(ms));
    // Restarts the clock, so each dump measures from the one before it.
    f._time = now;
}

void GameConfig::LoadConfig() {
    Fields& f = fields();
    // Has to be read before the server is picked below, which depends on it.
    f.LocalModel = DeviceManager::LocalModel();
    // Without a channel answer the start value stays: an empty one would leave a hole in the version tag.
    std::string channel = DeviceManager::ChannelName();
    if (!channel.empty()) f.Channel = channel;
    f.DebugModel = DeviceManager::DebugModel();
    const Settings& s = settings();
    f.ServerUrl = f.LocalModel ? s.get("local_server_url") : s.get("server_url");
    Log::info(std::string("LocalModel:") + (f.LocalModel ? "True" : "False"));
    Log::info(std::string("DebugModel:") + (f.DebugModel ? "True" : "False"));
    Log::info("Channel:" + f.Channel);
    Log::info("ServerUrl:" + f.ServerUrl);
}

// Without a comma the whole string is read, and a string without digits gives 0. The cap is
// applied after each digit, so the next multiplication by ten still fits.
std::int64_t GameConfig::ModelNumber(std::string_view lowerModel) {
    std::string_view first = lowerModel.substr(0, lowerModel.find(','));
    std::int64_t number = 0;
    constexpr std::int64_t kCap = 1'000'000'000;  // a model string is outside input: never overflow
    for (char c : first) {
        if (c < '0' || c > '9') continue;
        number = std::min(number * 10 + (c - '0'), kCap);
    }
    return number;
}

std::int32_t GameConfig::ProbePerformanceLevel(const DeviceFacts& facts) {
    std::int32_t level = 0;
    if (platform() == Platform::Android) {
        Log::info("---------------------Performance------------------------");
        Log::info("gMem:" + std::to_string(facts.graphicsMemorySize));
        Log::info("gShdr:" + std::to_string(facts.graphicsShaderLevel));
        Log::info("mem:" + std::to_string(facts.systemMemorySize));
        Log::info("procC:" + std::to_string(facts.processorCount));
        Log::info("procF:" + std::to_string(facts.processorFrequency));
        // Averages five ratios. Graphics memory 1024, shader level 50, memory 6144, 6 processors
        // and frequency 2048 give (1 + 2 + 2 + 2 + 2) / 5 = 1.8, which is level 2.
        float score = (static_cast<float>(facts.graphicsMemorySize) / 1024.0f +
                       static_cast<float>(facts.graphicsShaderLevel) / 25.0f +
                       static_cast<float>(facts.systemMemorySize) / 3072.0f +
                       static_cast<float>(facts.processorCount) / 3.0f +
                       static_cast<float>(facts.processorFrequency) / 1024.0f) /
                      5.0f;
        // A higher score gives a lower level; from 12 upward the level stays 0.
        if (score < 7.0f)
            level = 2;
        else if (score < 12.0f)
            level = 1;
    } else if (platform() == Platform::IPhonePlayer) {
        std::string model = facts.deviceModel;
        std::transform(model.begin(), model.end(), model.begin(),
                       [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
        // "iphone10,3" gives 10 and so level 1, while 11 or more keeps level 0. A model without
        // digits counts as 0 and gets level 2.
        std::int64_t number = ModelNumber(model);
        if (number <= 6)
            level = 2;
        else if (number <= 10)
            level = 1;
        Log::info("model device:" + model);
    }
    return level;
}

// The editor gets level 0 without reading or writing the store, so a run there leaves the saved
// level alone.
std::int32_t GameConfig::DeterminePerformanceLevel() {
    if (isEditor()) return 0;
    Prefs& prefs = Prefs::shared();
    // The default -1 means nothing is stored yet and leads to the probe without a warning.
    int stored = prefs.getInt(kPerformanceLevelKey, -1);
    if (stored >= 0 && stored <= 2) return stored;
    // A stored value outside the three levels would switch nothing off and everything else on: probe again.
    if (stored > 2)
        Log::warning("PerformanceLevel: stored level " + std::to_string(stored) + " is not 0, 1 or 2");
    std::int32_t level = ProbePerformanceLevel(DeviceFacts::read());
    Log::info("PerformanceLevel:" + std::to_string(level));
    prefs.setInt(kPerformanceLevelKey, level);
    return level;
}

void GameConfig::awake() {
    fields().PerformanceLevel = DeterminePerformanceLevel();
}

}  // namespace fern::host
