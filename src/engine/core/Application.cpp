#include "engine/core/Application.h"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <cstdlib>
#include <utility>

#include "engine/core/Settings.h"

namespace fern {

namespace {

std::string lower(std::string_view s) {
    std::string out(s);
    std::transform(out.begin(), out.end(), out.begin(), [](unsigned char c) { return std::tolower(c); });
    return out;
}

std::string slashed(const std::filesystem::path& p) {
    return p.lexically_normal().generic_string();
}

}  // namespace

Application::Application(std::filesystem::path appDir, const Settings& settings, std::function<void()> onQuit)
    : appDir_(std::move(appDir)), onQuit_(std::move(onQuit)) {
    dataPath_ = slashed(appDir_ / "Data");
    persistentDataPath_ = slashed(appDir_ / "WritablePath");
    streamingAssetsPath_ = slashed(appDir_ / "Data" / "StreamingAssets");
    // Trailing separators from lexically_normal ("dir/") are not part of the usual engine's paths.
    for (std::string* p : {&dataPath_, &persistentDataPath_, &streamingAssetsPath_})
        while (p->size() > 1 && p->back() == '/')
            p->pop_back();

    std::string platform = settings.get("platform", "linux");
    if (!parsePlatform(platform, platform_)) {
        Log::warning("unknown platform '" + platform + "', running as linux");
        platform_ = Platform::LinuxPlayer;
    }
    version_ = settings.get("app_version", "1.0.0");
    identifier_ = settings.get("bundle_identifier", "");
    systemLanguage_ = settings.get("system_language", "");
    if (systemLanguage_.empty()) {
        const char* locale = nullptr;
        for (const char* var : {"LC_ALL", "LC_MESSAGES", "LANG"}) {
            locale = std::getenv(var);
            if (locale && *locale) break;
        }
        systemLanguage_ = languageFromLocale(locale ? locale : "");
    }
    std::string network = lower(settings.get("network", "wifi"));
    if (network == "none")
        reachability_ = NetworkReachability::NotReachable;
    else if (network == "cellular")
        reachability_ = NetworkReachability::ViaCarrierDataNetwork;
    else
        reachability_ = NetworkReachability::ViaLocalAreaNetwork;
    targetFrameRate_ = settings.getInt("target_frame_rate", -1);
}

bool Application::parsePlatform(std::string_view text, Platform& out) {
    std::string name = lower(text);
    static const std::pair<const char*, Platform> kNames[] = {
        {"linux", Platform::LinuxPlayer},     {"android", Platform::Android},
        {"windows", Platform::WindowsPlayer}, {"osx", Platform::OSXPlayer},
        {"macos", Platform::OSXPlayer},       {"iphone", Platform::IPhonePlayer},
        {"ios", Platform::IPhonePlayer},
    };
    for (const auto& [n, p] : kNames) {
        if (name == n) {
            out = p;
            return true;
        }
    }
    int code = -1;
    auto [end, ec] = std::from_chars(name.data(), name.data() + name.size(), code);
    if (ec != std::errc() || end != name.data() + name.size()) return false;
    for (Platform p :
         {Platform::OSXEditor, Platform::OSXPlayer, Platform::WindowsPlayer, Platform::WindowsEditor,
          Platform::IPhonePlayer, Platform::Android, Platform::LinuxPlayer, Platform::LinuxEditor}) {
        if (static_cast<int>(p) == code) {
            out = p;
            return true;
        }
    }
    return false;
}

const char* Application::platformName(Platform p) {
    switch (p) {
        case Platform::OSXEditor:
            return "OSXEditor";
        case Platform::OSXPlayer:
            return "OSXPlayer";
        case Platform::WindowsPlayer:
            return "WindowsPlayer";
        case Platform::WindowsEditor:
            return "WindowsEditor";
        case Platform::IPhonePlayer:
            return "IPhonePlayer";
        case Platform::Android:
            return "Android";
        case Platform::LinuxPlayer:
            return "LinuxPlayer";
        case Platform::LinuxEditor:
            return "LinuxEditor";
    }
    return "LinuxPlayer";
}

std::string Application::languageFromLocale(std::string_view locale) {
    std::string l = lower(locale);
    if (l.empty() || l == "c" || l.starts_with("c.") || l == "posix") return "English";
    std::string lang = l.substr(0, l.find_first_of("_.@-"));
    if (lang == "zh") {
        bool traditional = l.find("tw") != std::string::npos || l.find("hk") != std::string::npos ||
                           l.find("mo") != std::string::npos || l.find("hant") != std::string::npos;
        return traditional ? "ChineseTraditional" : "ChineseSimplified";
    }
    static const std::pair<const char*, const char*> kLanguages[] = {
        {"en", "English"},    {"ja", "Japanese"},   {"ko", "Korean"},     {"fr", "French"},
        {"de", "German"},     {"es", "Spanish"},    {"pt", "Portuguese"}, {"ru", "Russian"},
        {"it", "Italian"},    {"ar", "Arabic"},     {"tr", "Turkish"},    {"th", "Thai"},
        {"vi", "Vietnamese"}, {"id", "Indonesian"}, {"pl", "Polish"},     {"nl", "Dutch"},
        {"sv", "Swedish"},    {"da", "Danish"},     {"fi", "Finnish"},    {"nb", "Norwegian"},
        {"no", "Norwegian"},  {"el", "Greek"},      {"he", "Hebrew"},     {"hu", "Hungarian"},
        {"cs", "Czech"},      {"uk", "Ukrainian"},  {"ro", "Romanian"},
    };
    for (const auto& [code, name] : kLanguages)
        if (lang == code) return name;
    return "Unknown";
}

void Application::quit() {
    if (onQuit_) onQuit_();
}

void Application::openURL(std::string url) {
    Log::info("open URL: " + url);
    lastOpenedURL_ = std::move(url);
}

}  // namespace fern
