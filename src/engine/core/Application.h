#pragma once

#include <exception>
#include <filesystem>
#include <functional>
#include <string>
#include <string_view>

#include "engine/core/Log.h"

namespace fern {

class Settings;

// Platform codes as the game's scripts compare them (the usual engine's numbering).
enum class Platform : int {
    OSXEditor = 0,
    OSXPlayer = 1,
    WindowsPlayer = 2,
    WindowsEditor = 7,
    IPhonePlayer = 8,
    Android = 11,
    LinuxPlayer = 13,
    LinuxEditor = 16,
};

enum class NetworkReachability : int { NotReachable = 0, ViaCarrierDataNetwork = 1, ViaLocalAreaNetwork = 2 };

// An exception that nothing caught, as the unhandled-exception notice hands it on.
struct UnhandledException {
    std::exception_ptr exception;  // null when the process ends without one (a bare std::terminate)
    std::string stack;             // the stack where the notice was raised, as text; may be empty
    bool isTerminating = false;    // the process ends once the listeners return
};

// Facts about the running application and its folders. The platform is a setting, so tests can walk the
// Android, iPhone, Windows and macOS branches of the host on a Linux machine.
class Application {
public:
    Application(std::filesystem::path appDir, const Settings& settings, std::function<void()> onQuit);

    // "linux", "android", "windows", "osx", "iphone" or a platform code.
    static bool parsePlatform(std::string_view text, Platform& out);
    static const char* platformName(Platform p);

    Platform platform() const { return platform_; }
    void setPlatform(Platform p) { platform_ = p; }
    bool isMobilePlatform() const {
        return platform_ == Platform::Android || platform_ == Platform::IPhonePlayer;
    }
    bool isEditor() const { return false; }

    const std::filesystem::path& appDir() const { return appDir_; }
    // <app>/Data, <app>/WritablePath and <app>/Data/StreamingAssets, with '/' separators.
    const std::string& dataPath() const { return dataPath_; }
    const std::string& persistentDataPath() const { return persistentDataPath_; }
    const std::string& streamingAssetsPath() const { return streamingAssetsPath_; }

    const std::string& version() const { return version_; }
    const std::string& identifier() const { return identifier_; }
    // A language name such as "English" or "ChineseSimplified": the system_language setting, else the one of
    // the process locale ("Unknown" when it names none we know).
    const std::string& systemLanguage() const { return systemLanguage_; }
    static std::string languageFromLocale(std::string_view locale);
    // The SystemLanguage number (0..42, 42 unknown) of systemLanguage(), which may hold a language name or a
    // locale such as "ar" or "fr_FR.UTF-8" when the setting gives one.
    int systemLanguageNumber() const;

    // Frames per second the wall-clock loop aims at; 0 or less means the loop's default.
    int targetFrameRate() const { return targetFrameRate_; }
    void setTargetFrameRate(int fps) { targetFrameRate_ = fps; }
    // Screen sleep: -1 never sleeps, -2 follows the system, else seconds.
    int sleepTimeout() const { return sleepTimeout_; }
    void setSleepTimeout(int value) { sleepTimeout_ = value; }
    NetworkReachability internetReachability() const { return reachability_; }
    void setInternetReachability(NetworkReachability r) { reachability_ = r; }

    // Asks the frame loop to end after the current frame.
    void quit();
    // On a desktop nothing can open it: the URL is logged and kept for tests to read.
    void openURL(std::string url);
    const std::string& lastOpenedURL() const { return lastOpenedURL_; }

    // The log hook: every log entry goes to the listener.
    static int addLogListener(Log::Subscriber listener) { return Log::subscribe(std::move(listener)); }
    static void removeLogListener(int id) { Log::unsubscribe(id); }

    // The unhandled-exception notice, for exceptions that nothing caught: one that escaped a frame, or the
    // one in flight when the process's terminate handler runs. It is raised on the thread where that
    // happened, which need not be the main thread, so listeners touch only state they guard themselves.
    // Listeners are called under the notice's own lock: once removeUnhandledExceptionListener returns, the
    // listener is not running and will not be called again.
    using UnhandledExceptionListener = std::function<void(const UnhandledException&)>;
    static int addUnhandledExceptionListener(UnhandledExceptionListener listener);
    static void removeUnhandledExceptionListener(int id);
    // The stack of the calling thread goes with the notice.
    static void raiseUnhandledException(std::exception_ptr exception, bool isTerminating);

private:
    std::filesystem::path appDir_;
    std::string dataPath_, persistentDataPath_, streamingAssetsPath_;
    std::string version_, identifier_, systemLanguage_;
    Platform platform_ = Platform::LinuxPlayer;
    int targetFrameRate_ = -1;
    int sleepTimeout_ = -2;
    NetworkReachability reachability_ = NetworkReachability::ViaLocalAreaNetwork;
    std::function<void()> onQuit_;
    std::string lastOpenedURL_;
};

}  // namespace fern
