/*
 * Gathers facts about the running application at construction, from its folder, the settings and
 * the process locale; later calls read or replace the stored values. Quitting goes to the callback
 * given at construction. The unhandled-exception listeners are separate: they belong to the
 * process, not to an Application, and one lock covers adding, removing and calling them. A notice
 * holds that lock while its listeners run, so a listener must not wait for another thread that
 * needs it.
 */
#include "engine/core/Application.h"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <cstdlib>
#include <mutex>
#include <utility>
#include <vector>

#include "engine/core/AsciiCase.h"
#include "engine/core/Settings.h"
#include "engine/core/StackTrace.h"
#include "engine/core/SystemLanguage.h"

namespace fern {

namespace {

std::string slashed(const std::filesystem::path& p) {
    return p.lexically_normal().generic_string();
}

// Recursive, so that a listener may add or remove listeners, or end in a nested notice, on its own thread.
struct UnhandledExceptionListeners {
    std::recursive_mutex mutex;
    std::vector<std::pair<int, Application::UnhandledExceptionListener>> listeners;
    // Ids count upwards and are not handed out again on removal, so an old id does not match a
    // later listener.
    int nextId = 1;
};

UnhandledExceptionListeners& unhandledListeners() {
    static UnhandledExceptionListeners* listeners =
        new UnhandledExceptionListeners;  // outlives static teardown
    return *listeners;
}

}  // namespace

Application::Application(std::filesystem::path appDir, const Settings& settings, std::function<void()> onQuit)
    : appDir_(std::move(appDir)), onQuit_(std::move(onQuit)) {
    // Built from the member, because the appDir parameter has already been moved from.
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
    // An empty setting counts as unset. The first variable that is set and not empty wins, so
    // LC_ALL overrides LANG; with none, the empty string goes to languageFromLocale.
    if (systemLanguage_.empty()) {
        const char* locale = nullptr;
        for (const char* var : {"LC_ALL", "LC_MESSAGES", "LANG"}) {
            locale = std::getenv(var);
            if (locale && *locale) break;
        }
        systemLanguage_ = languageFromLocale(locale ? locale : "");
    }
    // Values other than "none" and "cellular" count as a local network, without a warning.
    std::string network = asciiLower(settings.get("network", "wifi"));
    if (network == "none")
        reachability_ = NetworkReachability::NotReachable;
    else if (network == "cellular")
        reachability_ = NetworkReachability::ViaCarrierDataNetwork;
    else
        reachability_ = NetworkReachability::ViaLocalAreaNetwork;
    targetFrameRate_ = settings.getInt("target_frame_rate", -1);
}

// Names are tried first, ignoring ASCII case, then the text is read as a number. `out` is written
// only on success, so a caller's earlier value survives a false return.
bool Application::parsePlatform(std::string_view text, Platform& out) {
    std::string name = asciiLower(text);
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
    // The whole text must be a number: "11" gives Android, "11x" is refused for its leftover
    // character. A number that parses but belongs to no platform, such as "3", fails after the
    // loop below.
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
    // Reached only for a value outside the enum, so the result is never null.
    return "LinuxPlayer";
}

std::string Application::languageFromLocale(std::string_view locale) {
    return systemLanguageName(systemLanguageFromLocale(locale));
}

int Application::systemLanguageNumber() const {
    return static_cast<int>(systemLanguageOf(systemLanguage_));
}

void Application::quit() {
    // Calling an empty std::function would throw, so without a callback quitting does nothing.
    if (onQuit_) onQuit_();
}

void Application::openURL(std::string url) {
    // Logged before the move, which may leave url empty.
    Log::info("open URL: " + url);
    lastOpenedURL_ = std::move(url);
}

int Application::addUnhandledExceptionListener(UnhandledExceptionListener listener) {
    auto& l = unhandledListeners();
    std::lock_guard lock(l.mutex);
    int id = l.nextId++;
    l.listeners.emplace_back(id, std::move(listener));
    return id;
}

// Waits for a notice running on another thread to finish. Called from inside a listener, it gets
// through at once because the mutex is recursive. An unknown id changes nothing.
void Application::removeUnhandledExceptionListener(int id) {
    auto& l = unhandledListeners();
    std::lock_guard lock(l.mutex);
    std::erase_if(l.listeners, [id](const auto& p) { return p.first == id; });
}

// Takes the stack before waiting for the lock, then calls the listeners in the order they were
// added. Suppose A and B are registered, and A removes B and adds C: B is skipped by the check
// against the live list, and C, absent from the copy, first hears the next notice. The copy also
// keeps a listener's function alive while it removes itself.
void Application::raiseUnhandledException(std::exception_ptr exception, bool isTerminating) {
    UnhandledException notice{std::move(exception), currentStackTrace(1), isTerminating};
    auto& l = unhandledListeners();
    std::lock_guard lock(l.mutex);
    auto listeners = l.listeners;  // a listener may change the list while being called
    for (auto& [id, listener] : listeners) {
        bool registered = std::any_of(l.listeners.begin(), l.listeners.end(),
                                      [id = id](const auto& p) { return p.first == id; });
        if (!registered) continue;  // removed by an earlier listener of this notice
        // One failing listener must not keep the others from hearing of the exception.
        try {
            listener(notice);
        } catch (...) {
        }
    }
}

}  // namespace fern
