#pragma once

#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <thread>

#include "engine/core/Application.h"
#include "engine/core/Component.h"
#include "engine/core/Log.h"
#include "engine/core/Ref.h"
#include "engine/core/Routine.h"
#include "host/bridge/ErrorBatch.h"
#include "host/bridge/PostData.h"
#include "host/bridge/ReportHeader.h"

namespace fern::host {

// The error reporter. It collects error logs, exceptions (logged ones and those nothing caught) and script
// errors into a bounded, de-duplicated batch and uploads the batch to the crash-log server (the setting
// "crash_log_url") every WAIT_TIME seconds of game time and when the application is paused, resumed or quits.
// At start it also uploads the crash files the native crash reporter left behind, deleting each one only
// after the server took it. One instance lives on a persistent scene object named "__CatchException__"; a
// second copy destroys its own object.
//
// Threads: everything runs on the main thread except two entry points that may come from any thread, the log
// hook and the unhandled-exception notice; they only add to the batch, which a lock guards. A notice that
// ends the process, raised on the main thread, sends what the batch holds before the listener returns.
class CatchException : public Component {
public:
    FERN_OBJECT(CatchException, Component)

    static constexpr double WAIT_TIME = 6.0;
    static constexpr double TIME_OUT = 50.0;
    static constexpr int MAX_ERROR_COUNT = static_cast<int>(ErrorBatch::kMaxCount);
    static constexpr const char* kObjectName = "__CatchException__";
    // How long an ending process waits for its last batch to reach the server.
    static constexpr double kFinalSendSeconds = 5.0;

    // Creates the reporter when none is live (nothing, with an error, when no engine runs).
    static void Init();
    // The reporter, created first when none is live; null only when no engine runs.
    static CatchException* Instance();
    static std::string GetLocalIPAddress();

    void SetShowMsg(bool b) { m_showMsg = b; }
    // A script error: an error log with the text "LuaInfo" and `msg` as its stack trace.
    void SendLuaError(const std::string& msg);
    // Test hooks: an index-out-of-range error that reaches the log as an exception; a native crash.
    void CrashC();
    void CrashNative();
    // Turning sending on restarts the send loop; turned off, the loop ends at its next step.
    void SetSendErrorStatus(bool enable);
    void SetHeaderInfo(std::string key, std::string value);

    // The log hook: error logs and exceptions become batch entries, other kinds are ignored.
    void HandleLogEntry(std::string_view logString, std::string_view stacktrace, LogLevel type);
    // Formats the message and adds it to the batch unless the batch holds the same text. Any thread.
    void AddMsgLog(std::string_view logString, std::string_view stackTrace, std::string_view logLevel);
    // Starts a batch upload when sending is on, no upload is in flight and the batch holds something.
    void TrySendErrorMsg();
    // Posts data.data to data.url and calls data.callback when it ends: done, failed, or past TIME_OUT
    // seconds of game time.
    Routine SendData(std::shared_ptr<PostData> data);

    bool CanSendError = true;
    std::atomic<bool> m_showMsg = false;
    // The application's package name, read once by the first reporter.
    static std::string packageName;

    // How exception texts are shown while m_showMsg is set (the UI side installs the top message panel);
    // without one they are not shown.
    using MessageShower = std::function<void(std::string_view text)>;
    static void setMessageShower(MessageShower shower);
    // The wall clock that stamps batch entries and names batch files: milliseconds since 1970-01-01 UTC.
    // Tests pin it; an empty function restores the system clock.
    using Clock = std::function<std::int64_t()>;
    static void setClock(Clock nowMs);
    static std::int64_t nowMilliseconds();

    // Copies of the batch and of the entries of the upload in flight.
    ErrorMessages batch() const;
    ErrorMessages inFlight() const;
    // Main thread only.
    const ReportHeader& header() const { return msg_header; }
    bool sendLoopRunning() const { return m_sendLoop.running(); }

    void awake() override;
    void onEnable() override;
    void start() override;
    void onDisable() override;
    void onDestroy() override;
    void onApplicationPause(bool paused) override;
    void onApplicationQuit() override;

private:
    static Ref<CatchException> m_instance;

    bool isInstance() const { return m_instance.get() == this; }
    bool onMainThread() const { return std::this_thread::get_id() == m_mainThread; }
    void BuildHeader();
    void StartSendLoop();
    void StopSendLoop();
    Routine SendLoop();
    void SendErrorMsg();
    void OnBatchResult(PostData& data, bool success);
    Routine UploadCrashFiles();
    void OnCrashResult(PostData& data, bool success);
    void OnUnhandledException(const UnhandledException& notice);
    void SendBeforeExit();
    // The upload URL of a page of the crash-log server, with "ip" and "uid" added to the header; empty when
    // no server is configured.
    std::string UploadUrl(std::string_view page, std::string_view fileName);
    // Null when the native crash reporter could not be asked.
    std::optional<std::string> CrashDirectory() const;

    ReportHeader msg_header;
    ErrorBatch messages;
    ErrorMessages tmpErrorMsg;
    std::string msgBody;
    // Guards messages and tmpErrorMsg. Timed, so that a notice raised while this thread already holds it
    // (a failure inside the reporter itself) gives up instead of deadlocking.
    mutable std::timed_mutex m_batchLock;
    RoutineHandle m_sendLoop;
    int m_logHook = 0;
    int m_exceptionNotice = 0;
    bool m_warnedNoServer = false;
    std::thread::id m_mainThread;
};

}  // namespace fern::host
