/*
 * Turns calls to the Android side into plain C++ answers in two steps. A call goes out through
 * JavaBridge, mostly by way of activity() or statics(), and the JavaResult that comes back passes
 * through succeeded() or one of the typed answer helpers, which log problems and reduce the result
 * to a bool or an optional. No state is kept here between calls. Setting the Lua state is the one
 * operation made of several calls, and there the order and the release of the Java object matter.
 */
#include "host/core/AndroidInterface.h"

#include "engine/android/JavaBridge.h"
#include "engine/core/Log.h"

namespace fern::host {

namespace {

// A reached class whose call went wrong is a fault of the Android side: say so. An unreachable class is the
// normal state on desktop and needs no log line.
bool succeeded(const JavaResult& result, const std::string& where) {
    if (result.ok()) return true;
    if (result.status != JavaStatus::ClassNotFound)
        Log::error("AndroidInterface: " + where + " failed: " + result.error);
    return false;
}

// Tells three outcomes apart: no usable answer gives nullopt, a Java null gives an empty string,
// and a string is copied out of the result. Callers can therefore receive a present but empty
// text.
std::optional<std::string> stringAnswer(const JavaResult& result, const std::string& where) {
    if (!succeeded(result, where)) return std::nullopt;
    if (const auto* s = result.value.get<std::string>()) return *s;
    if (result.value.isNull()) return std::string();  // a Java null string reads as empty
    Log::error("AndroidInterface: " + where + " answered " + result.value.describe() + ", expected a string");
    return std::nullopt;
}

std::optional<bool> boolAnswer(const JavaResult& result, const std::string& where) {
    if (!succeeded(result, where)) return std::nullopt;
    if (const auto* b = result.value.get<bool>()) return *b;
    Log::error("AndroidInterface: " + where + " answered " + result.value.describe() +
               ", expected a boolean");
    return std::nullopt;
}

// A Java int is accepted as well and widened, so a method declared with either integer type works.
// Other types are logged and give nullopt.
std::optional<std::int64_t> longAnswer(const JavaResult& result, const std::string& where) {
    if (!succeeded(result, where)) return std::nullopt;
    if (const auto* l = result.value.get<std::int64_t>()) return *l;
    if (const auto* i = result.value.get<std::int32_t>()) return *i;
    Log::error("AndroidInterface: " + where + " answered " + result.value.describe() + ", expected a long");
    return std::nullopt;
}

JavaResult activity(const char* method, const JavaArgs& args = {}) {
    return JavaBridge::current().callActivity(method, args);
}

JavaResult statics(const char* className, const char* method, const JavaArgs& args = {}) {
    return JavaBridge::current().callStatic(className, method, args);
}

// Builds the "Class.method" label used in log lines; it plays no part in the call itself.
std::string where(const std::string& className, const std::string& method) {
    return className + "." + method;
}

}  // namespace

std::optional<std::string> AndroidInterface::AppVersionName() {
    return stringAnswer(activity("AppVersionName"), "activity.AppVersionName");
}

std::optional<std::int64_t> AndroidInterface::AppVersionCode() {
    return longAnswer(activity("AppVersionCode"), "activity.AppVersionCode");
}

std::optional<std::string> AndroidInterface::GetCountry() {
    return stringAnswer(activity("GetCountry"), "activity.GetCountry");
}

// Only the success of the call is checked; whatever value the method returns is ignored.
bool AndroidInterface::setVibrate(std::int32_t value) {
    return succeeded(activity("setVibrate", {value}), "activity.setVibrate");
}

std::optional<bool> AndroidInterface::LocalModel() {
    return boolAnswer(statics(kPlatformInterfaceClass, "LocalModel"),
                      where(kPlatformInterfaceClass, "LocalModel"));
}

std::optional<bool> AndroidInterface::DebugModel() {
    return boolAnswer(statics(kPlatformInterfaceClass, "DebugModel"),
                      where(kPlatformInterfaceClass, "DebugModel"));
}

std::optional<std::string> AndroidInterface::ChannelName() {
    return stringAnswer(statics(kPlatformInterfaceClass, "ChannelName"),
                        where(kPlatformInterfaceClass, "ChannelName"));
}

std::optional<bool> AndroidInterface::hasNotchScreen() {
    return boolAnswer(statics(kNotchScreenHelperClass, "hasNotchScreen"),
                      where(kNotchScreenHelperClass, "hasNotchScreen"));
}

bool AndroidInterface::initNativeAndroidContext() {
    return succeeded(statics(kWicketContextClass, "initNativeAndroidContext"),
                     where(kWicketContextClass, "initNativeAndroidContext"));
}

// Runs in a fixed order: clear the Java list, create the CPtr, store the state in its "peer"
// field, hand it over, release the handle. Failing at the clear or the creation returns early,
// when there is no handle to release yet.
bool AndroidInterface::setLuaState(std::int64_t luaState) {
    JavaBridge& bridge = JavaBridge::current();
    if (!succeeded(bridge.callStatic(kLuaHelperClass, "clearLuaStateList"),
                   where(kLuaHelperClass, "clearLuaStateList")))
        return false;
    JavaResult made = bridge.newObject(kCPtrClass);
    if (!succeeded(made, std::string("new ") + kCPtrClass)) return false;
    JavaObject pointer = made.value.asObject();
    // A constructor call can report success and still yield no object, so the handle is checked
    // before it is used.
    if (pointer.isNull()) {
        Log::error(std::string("AndroidInterface: new ") + kCPtrClass + " gave no object");
        return false;
    }
    // The && stops at the first failure: the Java side is never handed a pointer whose "peer"
    // could not be set. The result is stored rather than returned so that the release below runs
    // either way.
    bool ok = succeeded(bridge.setField(pointer, "peer", JavaValue(luaState)), where(kCPtrClass, "peer")) &&
              succeeded(bridge.callStatic(kLuaHelperClass, "setLuaState", {pointer}),
                        where(kLuaHelperClass, "setLuaState"));
    // A failed release is logged by succeeded() but does not change the answer, which reports only
    // whether the state was handed over.
    succeeded(bridge.release(pointer), std::string("release of ") + kCPtrClass);
    return ok;
}

std::optional<std::string> AndroidInterface::CrashLogPath() {
    return stringAnswer(statics(kCrashReporterClass, "CrashLogPath"),
                        where(kCrashReporterClass, "CrashLogPath"));
}

bool AndroidInterface::Crash() {
    return succeeded(statics(kCrashReporterClass, "Crash"), where(kCrashReporterClass, "Crash"));
}

bool AndroidInterface::AddLang(const std::string& key, const std::string& text) {
    return succeeded(statics(kLangUtilsClass, "AddLang", {key, text}), where(kLangUtilsClass, "AddLang"));
}

// The class and method names come from the caller, so a misspelt class looks the same as an
// unreachable one: false, with no log line.
bool AndroidInterface::CallStaticFunc(const std::string& className, const std::string& method,
                                      const JavaArgs& args) {
    return succeeded(JavaBridge::current().callStatic(className, method, args), where(className, method));
}

}  // namespace fern::host
