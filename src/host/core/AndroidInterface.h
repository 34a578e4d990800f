#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "engine/android/JavaValue.h"

namespace fern::host {

// Every call the host makes to the application's Android side, and the names of the scene objects and methods
// the Android side sends messages to. Calls go through fern::JavaBridge::current(). An answer is empty when
// the class is not reachable (always so on desktop: the caller takes its fallback silently) or when the call
// failed or answered with a value of the wrong type (logged as an error here, so callers only decide the
// fallback).
class AndroidInterface {
public:
    static constexpr const char* kPlatformInterfaceClass = "com.mossgate.fernwick.PlatformInterface";
    static constexpr const char* kNotchScreenHelperClass = "com.mossgate.fernwick.NotchScreenHelper";
    static constexpr const char* kWicketContextClass = "com.mossgate.fernwick.wicket.WicketContext";
    static constexpr const char* kLuaHelperClass = "org.keplerproject.luajava.LuaHelper";
    static constexpr const char* kCPtrClass = "org.keplerproject.luajava.CPtr";
    static constexpr const char* kCrashReporterClass = "com.mossgate.fernwick.crashreport.CrashReporter";
    static constexpr const char* kLangUtilsClass = "com.mossgate.fernwick.utils.LangUtils";
    static constexpr const char* kJavaExitKey = "_java_exit";

    // Messages from the Android side: scene object names and the methods called on them.
    static constexpr const char* kPaymentListenerObject = "OrvPaymentListener";
    static constexpr const char* kOnPaySuccess = "OrvOnPaySuccess";
    static constexpr const char* kOnPayFailure = "OrvOnPayFailure";
    static constexpr const char* kOnPayAbort = "OrvOnPayAbort";
    static constexpr const char* kOnPayPending = "OrvOnPayPending";
    static constexpr const char* kPlatformInterfaceObject = "PlatformInterface";
    static constexpr const char* kOnMessage = "OnMessage";

    // The current activity.
    static std::optional<std::string> AppVersionName();
    static std::optional<std::int64_t> AppVersionCode();
    static std::optional<std::string> GetCountry();
    // False when the activity could not be reached or the call failed.
    static bool setVibrate(std::int32_t value);

    // PlatformInterface and NotchScreenHelper statics.
    static std::optional<bool> LocalModel();
    static std::optional<bool> DebugModel();
    static std::optional<std::string> ChannelName();
    static std::optional<bool> hasNotchScreen();

    // Hands the Android context to the native support library; true when the call was made.
    static bool initNativeAndroidContext();
    // Clears the Java side's list of Lua states and hands it `luaState` wrapped in a CPtr object; true when
    // the Java side took it. Every handle made on the way is released.
    static bool setLuaState(std::int64_t luaState);

    static std::optional<std::string> CrashLogPath();
    static bool Crash();
    static bool AddLang(const std::string& key, const std::string& text);

    // A plain static call of any class; true when the call was made.
    static bool CallStaticFunc(const std::string& className, const std::string& method,
                               const JavaArgs& args = {});
};

}  // namespace fern::host
