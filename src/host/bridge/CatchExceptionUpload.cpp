// The reporter's uploads: the send loop, batch and crash-file uploads, and the last send of an ending
// process.
#include <algorithm>
#include <filesystem>
#include <system_error>
#include <vector>

#include "engine/core/Engine.h"
#include "engine/io/Files.h"
#include "engine/io/WebRequest.h"
#include "host/bridge/CatchException.h"
#include "host/bridge/DeviceIdentity.h"
#include "host/core/AndroidInterface.h"

namespace fern::host {

namespace {

constexpr const char* kBatchPage = "logservice.php?";
constexpr const char* kCrashPage = "crashreport.php?";
constexpr const char* kCrashExtension = ".crash";

// Without a running engine this is false, so all uploads hold off instead of failing.
bool hasNetwork() {
    Engine* engine = Engine::current();
    return engine && engine->application().internetReachability() != NetworkReachability::NotReachable;
}

// The zero fallback lets SendData compute a deadline even when no engine runs.
double gameTime() {
    Engine* engine = Engine::current();
    return engine ? engine->time().exactTime() : 0.0;
}

// The URL as it may appear in the log: without user name and password, should the setting carry them.
std::string shown(const std::string& url) {
    // Only the part between "://" and the first '/', '?' or '#' can hold credentials. The last '@'
    // in it ends them: "u:p@host/a@b" is shown as "host/a@b", the '@' of the path being left
    // alone.
    auto scheme = url.find("://");
    if (scheme == std::string::npos) return url;
    auto authority = scheme + 3;
    auto end = url.find_first_of("/?#", authority);
    auto at = url.rfind('@', end == std::string::npos ? url.size() : end);
    if (at == std::string::npos || at < authority) return url;
    return url.substr(0, authority) + url.substr(at + 1);
}

// Named by whole seconds: 1700000000123 ms gives "1700000000.log".
std::string batchFileName() {
    return std::to_string(CatchException::nowMilliseconds() / 1000) + ".log";
}

}  // namespace

// Any earlier loop is stopped first, so repeated calls leave one loop running.
void CatchException::StartSendLoop() {
    StopSendLoop();
    m_sendLoop = startRoutine(SendLoop());
}

void CatchException::StopSendLoop() {
    if (m_sendLoop) stopRoutine(m_sendLoop);
    m_sendLoop = {};
}

// CanSendError is read once per round. Finding it false ends the routine, so sending resumes only
// through another StartSendLoop.
Routine CatchException::SendLoop() {
    while (CanSendError) {
        TrySendErrorMsg();
        co_await seconds(WAIT_TIME);
    }
}

void CatchException::TrySendErrorMsg() {
    if (!CanSendError || !isInstance()) return;
    {
        std::lock_guard lock(m_batchLock);
        // A non-empty tmpErrorMsg means that a batch upload is still in flight; new messages wait
        // for a later round.
        if (!tmpErrorMsg.empty() || messages.empty()) return;
    }
    SendErrorMsg();
}

void CatchException::SendErrorMsg() {
    if (!hasNetwork()) return;
    {
        std::lock_guard lock(m_batchLock);
        // Tested again because this method may be entered without TrySendErrorMsg; the rule of one
        // batch upload at a time rests on it.
        if (!tmpErrorMsg.empty() || messages.empty()) return;
    }
    // The URL comes before the batch is taken: without a server the method leaves here with the
    // messages still in place.
    std::string url = UploadUrl(kBatchPage, batchFileName());
    if (url.empty()) return;
    {
        // Taken in one step, so that an entry added meanwhile on another thread is either in this upload or
        // stays in the batch for the next one.
        std::lock_guard lock(m_batchLock);
        tmpErrorMsg = messages.takeAll();
        ErrorBatch::WriteBody(tmpErrorMsg, msgBody);
    }
    // Empty only when the batch was drained after the test above. tmpErrorMsg is then empty too,
    // so no upload counts as running.
    if (msgBody.empty()) return;
    Log::info("###################### Start Send Error Report ###########################");
    Log::info("url:" + shown(url));
    auto data = std::make_shared<PostData>();
    data->url = std::move(url);
    data->data = msgBody;
    data->callback = [this](PostData& d, bool success) { OnBatchResult(d, success); };
    startRoutine(SendData(std::move(data)));
    // Marks the end of starting the upload, not its outcome, which SendData reports.
    Log::info("###################### End Send Error Report ###########################");
}

// Clearing tmpErrorMsg, on success and failure alike, is what lets the next batch go out. On
// failure the entries must return to the batch first, and both steps share one lock so that no
// other thread sees them half done.
void CatchException::OnBatchResult(PostData&, bool success) {
    std::lock_guard lock(m_batchLock);
    if (!success) messages.putBack(tmpErrorMsg);
    tmpErrorMsg.clear();
}

// The shared pointer is taken by value so that the data outlives each suspension. Both exits run
// the callback once, which the batch upload needs to clear its in-flight mark.
Routine CatchException::SendData(std::shared_ptr<PostData> data) {
    std::unique_ptr<WebRequest> request = WebRequest::post(data->url, data->data);
    request->send();
    const double deadline = gameTime() + TIME_OUT;
    for (;;) {
        // An error ends the wait even if the request is not done; success needs both a finished
        // request and an empty error text.
        if (request->isDone() || !request->error().empty()) {
            bool success = request->isDone() && request->error().empty();
            std::string error = request->error();
            if (data->callback) data->callback(*data, success);
            Log::info("---------Send Data Complete---------" + error);
            co_return;
        }
        if (gameTime() > deadline) {
            // The request is dropped before the failure is reported, so the abandoned upload is
            // gone by the time its entries return to the batch.
            request.reset();
            if (data->callback) data->callback(*data, false);
            co_return;
        }
        co_await seconds(1.0);
    }
}

// Builds the full upload address, or returns an empty string when no server is set; callers take
// that as "do not send". The warning is logged once, since the send loop comes here again and
// again.
std::string CatchException::UploadUrl(std::string_view page, std::string_view fileName) {
    Engine* engine = Engine::current();
    std::string base = engine ? engine->settings().get("crash_log_url") : std::string();
    if (base.empty()) {
        if (!m_warnedNoServer)
            Log::warning("CatchException: no crash-log server is set (crash_log_url): nothing is sent");
        m_warnedNoServer = true;
        return {};
    }
    // The address is refreshed for each upload, while a uid already in the header is kept.
    msg_header.set("ip", GetLocalIPAddress());
    if (!msg_header.has("uid")) {
        std::string id = DeviceIdentity::uniqueIdentifier();
        msg_header.set("uid", id == "12345" ? "unknown" : id);
    }
    // The setting may end in a slash or not: "host/logs" and "host/logs/" both lead to
    // "host/logs/logservice.php?". The empty case has returned above, so back() is valid.
    if (base.back() != '/') base += '/';
    return base + std::string(page) + msg_header.query(fileName);
}

// Sends the crash files left on disk one after another. A file is removed only after its upload
// succeeded, so one that fails stays for a later run of this routine.
Routine CatchException::UploadCrashFiles() {
    std::optional<std::string> asked = CrashDirectory();
    // No value means that the directory could not be asked for, which is an error; an empty string
    // is an answer and ends the routine quietly.
    if (!asked) {
        Log::error(std::string("CatchException: cannot get the crash directory from ") +
                   AndroidInterface::kCrashReporterClass);
        co_return;
    }
    const std::string dir = *asked;
    Log::info("Crash Dir " + dir);
    if (dir.empty()) {
        Log::info("Empty Crash Dir ");
        co_return;
    }
    while (!hasNetwork())
        co_await seconds(WAIT_TIME);

    // The error-code overloads keep file system failures from throwing out of the routine.
    std::error_code ec;
    if (!std::filesystem::is_directory(dir, ec)) {
        Log::warning("Invalid Crash Dir " + dir);
        co_return;
    }
    std::vector<std::filesystem::path> files;
    for (std::filesystem::directory_iterator it(dir, ec), end; !ec && it != end; it.increment(ec)) {
        // Links are skipped: the upload sends only what the crash reporter itself wrote here.
        if (it->is_symlink(ec) || !it->is_regular_file(ec)) continue;
        if (it->path().filename().string().ends_with(kCrashExtension)) files.push_back(it->path());
    }
    // A listing that breaks off is only logged; the files found up to then are still sent.
    if (ec) Log::error("CatchException: cannot list the crash directory " + dir + ": " + ec.message());
    if (files.empty()) {
        Log::info("Not Has Android Crash File");
        co_return;
    }
    // Directory order is unspecified; sorting makes the upload order follow the file names.
    std::sort(files.begin(), files.end());

    for (const auto& file : files) {
        std::string error;
        std::optional<std::string> bytes = readTextFile(file, &error);
        if (!bytes) {
            Log::error("CatchException: cannot read the crash file: " + error);
            continue;
        }
        std::string url = UploadUrl(kCrashPage, file.filename().string());
        // Without a server no other file could be sent either, so the whole routine ends.
        if (url.empty()) co_return;
        auto data = std::make_shared<PostData>();
        data->url = std::move(url);
        data->data = std::move(*bytes);
        data->crashFilePath = file.string();
        data->callback = [this](PostData& d, bool success) { OnCrashResult(d, success); };
        // Awaited, unlike the batch upload, so the next file is read only after this one was sent
        // and handled.
        co_await SendData(std::move(data));
    }
}

void CatchException::OnCrashResult(PostData& data, bool success) {
    if (!success) {
        Log::error("Upload Failed Crash File " + data.crashFilePath);
        Log::error(shown(data.url));
        return;
    }
    std::error_code ec;
    std::filesystem::remove(data.crashFilePath, ec);
    if (ec)
        Log::error("CatchException: cannot delete the uploaded crash file " + data.crashFilePath + ": " +
                   ec.message());
    Log::info("Sucess upload crash file " + data.crashFilePath);
    Log::info(shown(data.url));
}

// Blocks for the last send instead of starting a routine, which would need further frames to
// finish. The result is only logged: nothing is put back, as the process is ending.
void CatchException::SendBeforeExit() {
    if (!hasNetwork()) return;
    std::string url = UploadUrl(kBatchPage, batchFileName());
    if (url.empty()) return;
    std::string body;
    {
        // The wait is bounded so that a thread holding the lock cannot keep the process from
        // ending.
        std::unique_lock lock(m_batchLock, std::chrono::seconds(1));
        if (!lock) return;
        // The upload in flight dies with the process: its entries go again, as a failed upload's would.
        ErrorBatch last;
        // The in-flight entries go in first, then the waiting ones, with repeated texts kept once.
        // The batch limit holds here too: 30 in flight and 25 waiting, all distinct, make 55, and
        // the newest 24 are sent.
        last.putBack(tmpErrorMsg);
        last.putBack(messages.takeAll());
        tmpErrorMsg.clear();
        ErrorBatch::WriteBody(last.entries(), body);
    }
    if (body.empty()) return;
    Log::info("url:" + shown(url));
    std::unique_ptr<WebRequest> request = WebRequest::post(url, std::move(body));
    request->send();
    WebRequest::pumpUntilDone(*request, kFinalSendSeconds);
    Log::info("---------Send Data Complete---------" + request->error());
}

}  // namespace fern::host
