/*
 * Turns failures into batch entries and ties the reporter to the engine's lifecycle. awake settles
 * which copy is the instance and builds the header, onEnable starts the send loop, and start
 * installs the two hooks that onDestroy takes out again. Both hooks and SendLuaError meet in
 * HandleLogEntry, which sorts by level and passes the text to AddMsgLog; there it is formatted and
 * added to the batch under the lock. Pausing, resuming and quitting each try to send what has
 * gathered.
 */
#include "host/bridge/CatchException.h"

#include <cxxabi.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <exception>
#include <stdexcept>
#include <typeinfo>
#include <vector>

#include "engine/core/Engine.h"
#include "engine/core/SceneObject.h"
#include "engine/core/StackTrace.h"
#include "host/bridge/DeviceIdentity.h"
#include "host/core/AndroidInterface.h"
#include "host/core/DeviceFacts.h"

namespace fern::host {

Ref<CatchException> CatchException::m_instance;
std::string CatchException::packageName;

namespace {

// Long enough for any other holder of the batch lock to finish; only a holder on the notice's own thread
// makes it run out.
constexpr auto kBatchLockWait = std::chrono::seconds(1);

// A function-local static is built on first use, so a shower can be installed even during static
// initialisation.
CatchException::MessageShower& shower() {
    static CatchException::MessageShower s;
    return s;
}

CatchException::Clock& clockSlot() {
    static CatchException::Clock c;
    return c;
}

// "std::out_of_range: vector::_M_range_check: ..." — the dynamic type tells one failure from another.
std::string describe(const std::exception& e) {
    const char* mangled = typeid(e).name();
    int status = 0;
    char* demangled = abi::__cxa_demangle(mangled, nullptr, nullptr, &status);
    // When demangling fails the raw type name is used instead. The demangled buffer comes from
    // malloc and belongs to the caller, hence the free below, which accepts null.
    std::string text = status == 0 && demangled ? demangled : mangled;
    std::free(demangled);
    return text + ": " + e.what();
}

}  // namespace

void CatchException::Init() {
    if (m_instance.alive()) return;
    if (!Engine::current()) {
        Log::error("CatchException.Init: no engine is running");
        return;
    }
    SceneObject* object = SceneObject::create(kObjectName);
    // The component is not stored here: awake sets m_instance, and Instance reads it right after
    // Init returns.
    object->addComponent<CatchException>();
}

CatchException* CatchException::Instance() {
    if (!m_instance.alive()) Init();
    return m_instance.alive() ? m_instance.get() : nullptr;
}

std::string CatchException::GetLocalIPAddress() {
    return DeviceIdentity::localIPv4();
}

void CatchException::setMessageShower(MessageShower s) {
    shower() = std::move(s);
}

void CatchException::setClock(Clock nowMs) {
    clockSlot() = std::move(nowMs);
}

std::int64_t CatchException::nowMilliseconds() {
    if (const Clock& c = clockSlot()) return c();
    using namespace std::chrono;
    return duration_cast<milliseconds>(system_clock::now().time_since_epoch()).count();
}

void CatchException::awake() {
    // A second copy leaves before it touches the header or the thread id. onEnable and start check
    // isInstance too, so a copy that still receives them starts no loop and adds no hooks.
    if (m_instance.alive() && m_instance.get() != this) {
        sceneObject()->world().destroy(sceneObject());
        return;
    }
    m_instance = this;
    m_mainThread = std::this_thread::get_id();
    Engine::current()->scenes().dontDestroyOnLoad(sceneObject());
    sceneObject()->setName(kObjectName);
    // Built before anything can send (the send loop starts with onEnable), so no upload goes out without it.
    BuildHeader();
}

void CatchException::onEnable() {
    if (isInstance() && CanSendError) StartSendLoop();
}

void CatchException::start() {
    if (!isInstance()) return;
    // Only the instance listens, so one error is not collected twice. Both listeners capture this
    // and must be removed before the component goes.
    m_exceptionNotice = Application::addUnhandledExceptionListener(
        [this](const UnhandledException& n) { OnUnhandledException(n); });
    m_logHook = Application::addLogListener(
        [this](const LogEntry& entry) { HandleLogEntry(entry.text, entry.stack, entry.level); });
    startRoutine(UploadCrashFiles());
}

void CatchException::onDisable() {
    StopSendLoop();
}

void CatchException::onDestroy() {
    // After these return neither hook runs nor will run again, on any thread.
    if (m_exceptionNotice) Application::removeUnhandledExceptionListener(m_exceptionNotice);
    if (m_logHook) Application::removeLogListener(m_logHook);
    m_exceptionNotice = m_logHook = 0;
    // A refused second copy is destroyed as well and must not clear the pointer to the live
    // reporter.
    if (isInstance()) m_instance = nullptr;
}

void CatchException::onApplicationPause(bool) {
    // The pause flag is ignored, so coming back to the foreground sends too.
    TrySendErrorMsg();
}

void CatchException::onApplicationQuit() {
    StopSendLoop();
    TrySendErrorMsg();
}

void CatchException::BuildHeader() {
    Engine* engine = Engine::current();
    const Application& app = engine->application();
    if (packageName.empty()) packageName = app.identifier();
    std::string cpu = DeviceIdentity::processorType();
    // Spaces become hyphens: "ARM v8" is sent as "ARM-v8".
    std::replace(cpu.begin(), cpu.end(), ' ', '-');
    msg_header.set("bundle_name", packageName);
    msg_header.set("cpuabi", cpu);
    msg_header.set("lang", app.systemLanguage());
    msg_header.set("udid", DeviceIdentity::uniqueIdentifier());
    msg_header.set("version", app.version());
    msg_header.set("osVersion", DeviceIdentity::operatingSystem());
    msg_header.set("hardwareModel", DeviceFacts::read().deviceModel);
}

void CatchException::SetHeaderInfo(std::string key, std::string value) {
    msg_header.set(std::move(key), std::move(value));
}

void CatchException::SetSendErrorStatus(bool enable) {
    CanSendError = enable;
    // While the component is disabled only the flag changes; onEnable reads it later and starts
    // the loop then.
    if (enable && isInstance() && isActiveAndEnabled()) StartSendLoop();
}

void CatchException::SendLuaError(const std::string& msg) {
    // Calls the handler directly instead of writing to the log. For the message "x" the trace
    // becomes "x", a line break and "LuaInfo", filed under "DebugError".
    HandleLogEntry("LuaInfo", msg, LogLevel::Error);
}

void CatchException::HandleLogEntry(std::string_view logString, std::string_view stacktrace, LogLevel type) {
    std::string trace(stacktrace);
    trace += '\n';
    trace += logString;
    if (type == LogLevel::Error) {
        // Plain errors share the fixed title "DebugError" and carry their own text at the end of
        // the trace; exceptions below use their text as the title.
        AddMsgLog("DebugError", trace, "ERROR");
    } else if (type == LogLevel::Exception) {
        // The panel is a scene object: only the main thread may touch it.
        if (m_showMsg && onMainThread() && shower()) {
            std::string shown(logString);
            shown += '\n';
            shown += stacktrace;
            shower()(shown);
        }
        AddMsgLog(logString, trace, "FATAL");
    }
}

void CatchException::AddMsgLog(std::string_view logString, std::string_view stackTrace,
                               std::string_view logLevel) {
    std::string message = ErrorBatch::Format(logString, stackTrace, logLevel);
    {
        std::unique_lock lock(m_batchLock, kBatchLockWait);
        // If the wait runs out the entry is dropped, so reporting an error never holds its caller
        // up for good.
        if (!lock) return;
        // No log line while the lock is held: the log calls its hooks under its own lock, and a hook on
        // another thread may be waiting for this one.
        if (!messages.add(nowMilliseconds(), message)) return;
    }
    // Written as Info, a level HandleLogEntry ignores, so this line does not come back through the
    // log hook as a new entry.
    Log::info("CatchException AddMsgLog:" + message);
}

ErrorMessages CatchException::batch() const {
    // The copy is made before the guard lets go, so the caller can read it without the lock.
    std::lock_guard lock(m_batchLock);
    return messages.entries();
}

ErrorMessages CatchException::inFlight() const {
    std::lock_guard lock(m_batchLock);
    return tmpErrorMsg;
}

void CatchException::OnUnhandledException(const UnhandledException& notice) {
    try {
        if (!notice.exception) return;
        std::string text;
        try {
            // Rethrowing is how the object behind an exception_ptr is reached; the catch clauses
            // then read its type and text.
            std::rethrow_exception(notice.exception);
        } catch (const std::exception& e) {
            text = describe(e);
        } catch (...) {
            return;  // not an exception object: nothing to report
        }
        HandleLogEntry(text, notice.stack, LogLevel::Exception);
        // Runs after the entry was added, so the final upload can include it. On another thread
        // the entry only joins the batch.
        if (notice.isTerminating && onMainThread()) SendBeforeExit();
    } catch (...) {
#ifndef NDEBUG
        try {
            Log::warning("Failed to report uncaught exception");
        } catch (...) {
        }
#endif
    }
}

void CatchException::CrashC() {
    // Reads past the end on purpose, so the error is a real one with its own type and text.
    std::vector<int> values;
    try {
        (void)values.at(values.size());
    } catch (const std::out_of_range& e) {
        // Caught here and logged as an exception, so it takes the log hook's path and not the
        // unhandled-exception notice.
        Log::exception(describe(e), currentStackTrace());
    }
}

void CatchException::CrashNative() {
    Log::info("CrashNative");
    std::optional<std::string> dir = CrashDirectory();
    // A directory that could not be had is logged as an empty text.
    Log::info("Crash Dir " + dir.value_or(""));
    if (!AndroidInterface::Crash())
        Log::warning("CatchException.CrashNative: the native crash reporter is not reachable");
}

std::optional<std::string> CatchException::CrashDirectory() const {
    Engine* engine = Engine::current();
    if (!engine) return std::nullopt;
    // Away from Android the setting "crash_dir" names the directory; on Android the platform
    // interface is asked.
    if (engine->application().platform() != Platform::Android) return engine->settings().get("crash_dir");
    return AndroidInterface::CrashLogPath();
}

}  // namespace fern::host
