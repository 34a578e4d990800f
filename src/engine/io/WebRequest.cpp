/*
 * Runs one HTTP or file transfer on a libcurl easy handle driven by the shared CurlMulti. The
 * setters collect options that send() turns into curl options, so they have to be called before
 * it. While the multi is stepped, onHeader() and onBody() receive the answer and can stop it by
 * returning less than they were given; finish() then settles status and error and calls the
 * callback. A request can be sent once. Curl keeps raw pointers to this object, its body and its
 * error buffer, so these must stay in place while the transfer runs.
 */
#include "engine/io/WebRequest.h"

#include <curl/curl.h>

#include <algorithm>
#include <cctype>
#include <charconv>
#include <chrono>
#include <cmath>
#include <cstring>

#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/io/CurlMulti.h"

namespace fern {

namespace {

CURL* asCurl(void* p) {
    return static_cast<CURL*>(p);
}

bool equalsIgnoreCase(std::string_view a, std::string_view b) {
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
               // The casts are needed because tolower() is undefined for negative char values.
               return std::tolower(static_cast<unsigned char>(x)) ==
                      std::tolower(static_cast<unsigned char>(y));
           });
}

// Line ends are cut only at the back, where header lines carry their "\r\n".
std::string_view trim(std::string_view s) {
    while (!s.empty() && (s.front() == ' ' || s.front() == '\t'))
        s.remove_prefix(1);
    while (!s.empty() && (s.back() == ' ' || s.back() == '\t' || s.back() == '\r' || s.back() == '\n')) {
        s.remove_suffix(1);
    }
    return s;
}

// Seconds, from the engine's settings if an engine is running, otherwise 30. A value of zero or
// less leaves stall detection off in send().
double defaultStallTimeout() {
    constexpr double kUnset = 30.0;
    Engine* engine = Engine::current();
    return engine ? engine->settings().getDouble("web_stall_timeout", kUnset) : kUnset;
}

// 64 MiB (67108864 bytes) unless the settings say otherwise. Zero or less becomes 0, which means
// no limit.
std::uint64_t defaultMaxAnswerBytes() {
    constexpr double kUnset = 64.0 * 1024 * 1024;
    Engine* engine = Engine::current();
    const double bytes = engine ? engine->settings().getDouble("web_max_answer_bytes", kUnset) : kUnset;
    return bytes > 0 ? static_cast<std::uint64_t>(bytes) : 0;
}

// A line break inside a header would end it early and turn the rest into another header line.
bool hasLineBreak(std::string_view s) {
    return s.find_first_of("\r\n") != std::string_view::npos;
}

}  // namespace

WebRequest::WebRequest(std::string method, std::string url)
    : method_(std::move(method)), url_(std::move(url)) {}

WebRequest::~WebRequest() {
    // The order matters: the handle leaves the multi before it is freed, and the header list is
    // freed last because the handle refers to it.
    if (running_) CurlMulti::shared().remove(asCurl(easy_));
    if (easy_) curl_easy_cleanup(asCurl(easy_));
    if (headerList_) curl_slist_free_all(static_cast<curl_slist*>(headerList_));
}

std::unique_ptr<WebRequest> WebRequest::get(std::string url) {
    return std::make_unique<WebRequest>("GET", std::move(url));
}

std::unique_ptr<WebRequest> WebRequest::post(std::string url, std::string body, std::string contentType) {
    auto request = std::make_unique<WebRequest>("POST", std::move(url));
    request->setBody(std::move(body), std::move(contentType));
    return request;
}

void WebRequest::setRequestHeader(std::string name, std::string value) {
    requestHeaders_.emplace_back(std::move(name), std::move(value));
}

void WebRequest::setBody(std::string body, std::string contentType) {
    requestBody_ = std::move(body);
    // Drops a Content-Type set earlier, whatever its case, so the body is not sent with two. With
    // an empty contentType none is added here, and curl uses its own default for a POST.
    std::erase_if(requestHeaders_, [](const auto& h) { return equalsIgnoreCase(h.first, "Content-Type"); });
    if (!contentType.empty()) requestHeaders_.emplace_back("Content-Type", std::move(contentType));
}

void WebRequest::setTimeout(double seconds) {
    // Zero, negative and NaN all become 0, for which send() sets no overall limit.
    timeout_ = seconds > 0 ? seconds : 0;
}

void WebRequest::setStallTimeout(double seconds) {
    // A stored 0 switches stall detection off, which differs from never calling this: then the
    // default applies.
    stallTimeout_ = seconds > 0 ? seconds : 0;
}

// Takes effect only if both values are positive, and then replaces the stall timeout, as both use
// the same pair of curl options.
void WebRequest::setMinimumRate(double bytesPerSecond, double windowSeconds) {
    minimumRate_ = bytesPerSecond > 0 ? bytesPerSecond : 0;
    minimumRateWindow_ = windowSeconds > 0 ? windowSeconds : 0;
}

void WebRequest::setMaxBodyBytes(std::uint64_t bytes) {
    maxBodyBytes_ = bytes;
}

void WebRequest::setBodySink(BodySink sink) {
    sink_ = std::move(sink);
}

void WebRequest::setOnDone(Callback onDone) {
    onDone_ = std::move(onDone);
}

// Puts the request into its final failed state without calling onDone_. Failures inside send() and
// abort() are therefore seen through the return value or the state, not the callback.
void WebRequest::fail(std::string error) {
    running_ = false;
    done_ = true;
    networkError_ = true;
    error_ = std::move(error);
}

bool WebRequest::send() {
    if (sent_) {
        Log::warning("web request " + url_ + " was already sent");
        return false;
    }
    // Set before anything can fail, so a failed send() is not repeatable either.
    sent_ = true;
    CurlMulti& multi = CurlMulti::shared();  // first, as it sets libcurl up
    CURL* easy = curl_easy_init();
    if (!easy) {
        fail("cannot create a transfer");
        return false;
    }
    easy_ = easy;
    // Curl writes its message here during the transfer and requires at least this size.
    errorBuffer_ = std::make_unique<char[]>(CURL_ERROR_SIZE);
    errorBuffer_[0] = '\0';

    curl_easy_setopt(easy, CURLOPT_URL, url_.c_str());
    curl_easy_setopt(easy, CURLOPT_PROTOCOLS_STR, "http,https,file");
    // A server must not be able to send the client to a local file.
    curl_easy_setopt(easy, CURLOPT_REDIR_PROTOCOLS_STR, "http,https");
    curl_easy_setopt(easy, CURLOPT_FOLLOWLOCATION, 1L);
    curl_easy_setopt(easy, CURLOPT_MAXREDIRS, 10L);
    // Keeps curl from using signals for timeouts, which do not work well in programs with several
    // threads.
    curl_easy_setopt(easy, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(easy, CURLOPT_SSL_VERIFYPEER, 1L);
    curl_easy_setopt(easy, CURLOPT_SSL_VERIFYHOST, 2L);
    curl_easy_setopt(easy, CURLOPT_ERRORBUFFER, errorBuffer_.get());
    curl_easy_setopt(easy, CURLOPT_WRITEFUNCTION, &WebRequest::onBody);
    curl_easy_setopt(easy, CURLOPT_WRITEDATA, this);
    curl_easy_setopt(easy, CURLOPT_HEADERFUNCTION, &WebRequest::onHeader);
    curl_easy_setopt(easy, CURLOPT_HEADERDATA, this);
    if (timeout_ > 0) {
        // Curl reads 0 as no timeout, so very short times are raised to 1: 0.0004 s is 0.4 ms, cut
        // to 0, then lifted to 1 ms.
        curl_easy_setopt(easy, CURLOPT_TIMEOUT_MS, std::max(1L, static_cast<long>(timeout_ * 1000.0)));
    }
    if (minimumRate_ > 0 && minimumRateWindow_ > 0) {
        curl_easy_setopt(easy, CURLOPT_LOW_SPEED_LIMIT, std::max(1L, std::lround(minimumRate_)));
        curl_easy_setopt(easy, CURLOPT_LOW_SPEED_TIME, std::max(1L, std::lround(minimumRateWindow_)));
    } else if (const double stall = stallTimeout_ ? *stallTimeout_ : defaultStallTimeout(); stall > 0) {
        // Below one byte a second for the whole period: nothing arrived.
        curl_easy_setopt(easy, CURLOPT_LOW_SPEED_LIMIT, 1L);
        curl_easy_setopt(easy, CURLOPT_LOW_SPEED_TIME, std::max(1L, std::lround(stall)));
    }
    // An explicit limit wins, including 0 for none. Otherwise a body going to a sink is unlimited
    // and one collected in memory gets the default.
    bodyLimit_ = maxBodyBytes_ ? *maxBodyBytes_ : (sink_ ? 0 : defaultMaxAnswerBytes());

    if (method_ == "GET") {
        curl_easy_setopt(easy, CURLOPT_HTTPGET, 1L);
    } else if (method_ == "HEAD") {
        curl_easy_setopt(easy, CURLOPT_NOBODY, 1L);
    } else {
        if (method_ == "POST") {
            curl_easy_setopt(easy, CURLOPT_POST, 1L);
        } else {
            // Changes just the method word; the body, if there is one, is attached below as for a
            // POST.
            curl_easy_setopt(easy, CURLOPT_CUSTOMREQUEST, method_.c_str());
        }
        if (method_ == "POST" || requestBody_) {
            // A POST without a body gets an empty one, since curl would otherwise try to read the
            // data through its read callback.
            if (!requestBody_) requestBody_.emplace();
            const std::string& body = *requestBody_;
            curl_easy_setopt(easy, CURLOPT_POSTFIELDSIZE_LARGE, static_cast<curl_off_t>(body.size()));
            // Curl does not copy these bytes, so requestBody_ must not change until the transfer
            // ends. The size is given separately because the body may contain zero bytes.
            curl_easy_setopt(easy, CURLOPT_POSTFIELDS, body.data());
        }
    }

    curl_slist* list = nullptr;
    for (const auto& [name, value] : requestHeaders_) {
        if (name.empty() || hasLineBreak(name) || hasLineBreak(value) ||
            name.find(':') != std::string::npos) {
            // The list is not yet in headerList_, so the destructor would not free it. The easy
            // handle is already in easy_ and is left to the destructor.
            curl_slist_free_all(list);
            fail("invalid request header '" + name + "'");
            Log::error("web request " + url_ + ": " + error_);
            return false;
        }
        // "Name;" is curl's way to send a header with an empty value.
        std::string line = value.empty() ? name + ";" : name + ": " + value;
        list = curl_slist_append(list, line.c_str());
    }
    // Bodies go straight out; waiting for "100 Continue" only adds a round trip.
    list = curl_slist_append(list, "Expect:");
    // Stored before the transfer starts: curl uses the list without copying it, and the destructor
    // frees it.
    headerList_ = list;
    curl_easy_setopt(easy, CURLOPT_HTTPHEADER, list);

    CURLMcode rc = multi.add(easy, [this](CURLcode code) { finish(code); });
    if (rc != CURLM_OK) {
        fail(std::string("cannot start the transfer: ") + curl_multi_strerror(rc));
        return false;
    }
    // From here abort() and the destructor know that the handle must be taken out of the multi.
    running_ = true;
    return true;
}

// Has no effect on a finished request. Removing the handle first means finish() is not reached, so
// the callback is not called.
void WebRequest::abort() {
    if (done_) return;
    if (running_) CurlMulti::shared().remove(asCurl(easy_));
    fail("aborted");
}

// Runs when the multi reports the transfer's end. An HTTP status of 400 or more sets error_ but
// not networkError_, because the server did answer; a 404 reads "HTTP 404 Not Found".
void WebRequest::finish(int curlCode) {
    running_ = false;
    done_ = true;
    long code = 0;
    curl_easy_getinfo(asCurl(easy_), CURLINFO_RESPONSE_CODE, &code);
    status_ = static_cast<int>(code);
    // When a callback stopped the transfer, curl knows only that writing failed, so abortReason_
    // goes first. Next comes curl's detailed message, then the general text for the code.
    if (curlCode != CURLE_OK) {
        networkError_ = true;
        if (!abortReason_.empty())
            error_ = abortReason_;
        else
            error_ = errorBuffer_[0] ? errorBuffer_.get() : curl_easy_strerror(static_cast<CURLcode>(curlCode));
    } else if (status_ >= 400) {
        error_ = "HTTP " + std::to_string(status_) + (reason_.empty() ? "" : " " + reason_);
    }
    if (onDone_) {
        // Moved to a local, so the function being run survives if it destroys the request that
        // held it.
        Callback callback = std::move(onDone_);
        callback(*this);  // may destroy this request: nothing follows
    }
}

// Returns 0 to 1, or -1 while the total is unknown. 50 bytes received of an announced 200 give
// 0.25. An answered request counts as complete even if its status is an error.
float WebRequest::downloadProgress() const {
    if (done_ && !networkError_) return 1.0f;
    if (!easy_) return -1.0f;
    curl_off_t length = -1;
    curl_easy_getinfo(asCurl(easy_), CURLINFO_CONTENT_LENGTH_DOWNLOAD_T, &length);
    if (length < 0) return -1.0f;
    if (length == 0) return 1.0f;
    return std::min(1.0f, static_cast<float>(static_cast<double>(received_) / static_cast<double>(length)));
}

std::optional<std::string> WebRequest::responseHeader(std::string_view name) const {
    for (const auto& [key, value] : responseHeaders_) {
        // With several headers of the same name, the first one is returned.
        if (equalsIgnoreCase(key, name)) return value;
    }
    return std::nullopt;
}

std::size_t WebRequest::onBody(char* data, std::size_t size, std::size_t count, void* self) {
    auto* request = static_cast<WebRequest*>(self);
    const std::size_t n = size * count;
    // An answer longer than allowed stops here, before its bytes are kept anywhere.
    if (request->bodyLimit_ > 0 && request->received_ + n > request->bodyLimit_) {
        // With a limit of 100 and 90 bytes received, a block of 20 is refused whole and received_
        // stays at 90.
        request->abortReason_ = "the answer is larger than " + std::to_string(request->bodyLimit_) + " bytes";
        request->oversized_ = true;
        // Returning fewer bytes than were delivered makes curl end the transfer with an error, and
        // finish() then reports abortReason_.
        return 0;
    }
    request->received_ += n;
    if (request->sink_) {
        std::string sinkError;
        // The sink gets a view of curl's own buffer, valid only during this call. Its bytes are
        // not added to body_.
        if (!request->sink_({reinterpret_cast<const std::uint8_t*>(data), n}, sinkError)) {
            request->abortReason_ = sinkError.empty() ? std::string("the body could not be stored") : sinkError;
            return 0;
        }
        return n;
    }
    request->body_.append(data, n);
    return n;
}

std::size_t WebRequest::onHeader(char* data, std::size_t size, std::size_t count, void* self) {
    auto* request = static_cast<WebRequest*>(self);
    // Curl delivers one complete header line at a time, without a terminating zero.
    std::string_view line(data, size * count);
    if (line.starts_with("HTTP/")) {
        // Each answer (a redirect, an interim "100 Continue") starts over: only the last one's headers count.
        request->responseHeaders_.clear();
        request->reason_.clear();
        std::size_t codeStart = line.find(' ');
        if (codeStart != std::string_view::npos) {
            // The answer's status is known from here on (a body sink may need it: 206 or 200).
            int code = 0;
            const std::string_view rest = line.substr(codeStart + 1);
            // Parsing stops at the first non-digit: "404 Not Found" gives 404.
            if (std::from_chars(rest.data(), rest.data() + rest.size(), code).ec == std::errc())
                request->status_ = code;
            std::size_t reasonStart = line.find(' ', codeStart + 1);
            // The text after the code may be missing or empty, as in HTTP/2; reason_ then stays
            // empty.
            if (reasonStart != std::string_view::npos) request->reason_ = trim(line.substr(reasonStart + 1));
        }
        return size * count;
    }
    std::size_t colon = line.find(':');
    // The blank line that ends the headers has no colon and is passed over.
    if (colon != std::string_view::npos && colon > 0) {
        std::string_view name = trim(line.substr(0, colon));
        std::string_view value = trim(line.substr(colon + 1));
        // An answer that announces more than allowed is refused before any of its body arrives.
        if (request->bodyLimit_ > 0 && equalsIgnoreCase(name, "Content-Length")) {
            std::uint64_t length = 0;
            auto [end, ec] = std::from_chars(value.data(), value.data() + value.size(), length);
            // A number too big for 64 bits is above every possible limit. A value that is no
            // number is ignored here, and onBody() still counts the actual bytes.
            if (ec == std::errc::result_out_of_range || (ec == std::errc() && length > request->bodyLimit_)) {
                request->abortReason_ =
                    "the answer is larger than " + std::to_string(request->bodyLimit_) + " bytes";
                request->oversized_ = true;
                return 0;
            }
        }
        request->responseHeaders_.emplace_back(std::string(name), std::string(value));
    }
    return size * count;
}

// Drives the shared multi, so other transfers advance too. On a timeout it returns false and
// leaves the request running. The request must outlive the call, as it is looked at after each
// step.
bool WebRequest::pumpUntilDone(WebRequest& request, double timeoutSeconds) {
    using Clock = std::chrono::steady_clock;
    auto deadline = Clock::now() + std::chrono::duration_cast<Clock::duration>(
                                       std::chrono::duration<double>(std::max(0.0, timeoutSeconds)));
    CurlMulti& multi = CurlMulti::shared();
    for (;;) {
        // Comes before the time check, so even a timeout of 0 advances the transfers once.
        multi.step();
        if (request.isDone()) return true;
        // A request that was never sent cannot finish, so waiting for it would use up the whole
        // timeout.
        if (!request.isSent()) return false;
        auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now()).count();
        if (left <= 0) return false;
        // Waits at most 100 ms at a time, or less near the deadline: with 30 ms left it waits 30.
        // The cap also keeps the value within int.
        multi.wait(static_cast<int>(std::min<long long>(left, 100)));
    }
}

}  // namespace fern
