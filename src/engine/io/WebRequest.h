#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace fern {

// An HTTP(S) or file:// transfer on the shared libcurl multi handle. Configure, send(), then it advances once
// per frame (a frame hook, never blocking the frame) until isDone(). A routine can `co_await` a request.
//
// Outcome, as the usual engine reports it:
// - isNetworkError(): the transfer failed (no connection, time-out, missing file, aborted); error() says why.
// - isHttpError(): an answer arrived with status >= 400; error() is "HTTP <code> <reason>". The body and
//   headers of that answer are still available.
// - otherwise error() is empty. status() is the final HTTP code after redirects, 0 when no HTTP answer came
//   (network errors and file:// URLs). While the transfer runs, status() is that of the answer whose headers
//   arrived last (so a body sink can tell a partial answer, 206, from a whole one).
// HTTPS always verifies the peer's certificate and host name. Redirects are followed between http and https
// only. Main thread only; destroying a running request stops it.
class WebRequest {
public:
    using Callback = std::function<void(WebRequest&)>;
    using Headers = std::vector<std::pair<std::string, std::string>>;

    WebRequest(std::string method, std::string url);
    ~WebRequest();
    WebRequest(const WebRequest&) = delete;
    WebRequest& operator=(const WebRequest&) = delete;

    static std::unique_ptr<WebRequest> get(std::string url);
    static std::unique_ptr<WebRequest> post(std::string url, std::string body,
                                            std::string contentType = "application/octet-stream");

    // Configuration, before send().
    void setRequestHeader(std::string name, std::string value);
    void setBody(std::string body, std::string contentType);
    void setTimeout(double seconds);  // the whole request; 0 (the default) waits as long as it takes
    // Ends the transfer with a network error once nothing has arrived for this long (whole seconds, at least
    // one; libcurl measures the speed over its last few seconds, which can add up to five), so that a
    // connection that went quiet mid-answer does not hold its caller forever. The default is the setting
    // "web_stall_timeout" (30 when unset); 0 waits as long as it takes.
    void setStallTimeout(double seconds);
    // Fails the transfer as soon as the average rate over the last `windowSeconds` stays below
    // `bytesPerSecond` (a trickle that would otherwise hold the caller for good). Replaces the stall
    // time-out, which is the same check with a rate of one byte a second. 0 for either turns it off.
    void setMinimumRate(double bytesPerSecond, double windowSeconds);
    // Fails the transfer (network error) as soon as more than this many body bytes arrive, or the answer
    // announces more. The default is the setting "web_max_answer_bytes" for bodies kept in memory and no
    // limit for bodies given to a sink; 0 lifts the limit.
    void setMaxBodyBytes(std::uint64_t bytes);
    // Hands the body to `sink` as it arrives instead of keeping it (text() and bytes() stay empty). A sink
    // that returns false ends the transfer with a network error carrying `sinkError`.
    using BodySink = std::function<bool(std::span<const std::uint8_t> chunk, std::string& sinkError)>;
    void setBodySink(BodySink sink);
    void setOnDone(Callback onDone);  // called on the main thread once it is done (not after abort())

    // Starts the transfer; false (and done, with a network error) when it cannot start.
    bool send();
    // Stops a running transfer: done, with the network error "aborted".
    void abort();

    bool isSent() const { return sent_; }
    bool isDone() const { return done_; }
    bool isNetworkError() const { return networkError_; }
    bool isHttpError() const { return !networkError_ && status_ >= 400; }
    const std::string& error() const { return error_; }
    // The transfer ended because the answer was (or announced itself) larger than setMaxBodyBytes allows.
    bool exceededBodyLimit() const { return oversized_; }
    int status() const { return status_; }

    std::uint64_t bytesReceived() const { return received_; }
    // Received share of the announced length (0..1), 1 once done without a network error, -1 while no
    // length is known.
    float downloadProgress() const;

    const std::string& text() const { return body_; }
    std::span<const std::uint8_t> bytes() const {
        return {reinterpret_cast<const std::uint8_t*>(body_.data()), body_.size()};
    }
    const Headers& responseHeaders() const { return responseHeaders_; }
    // The first response header of that name (any letter case).
    std::optional<std::string> responseHeader(std::string_view name) const;

    const std::string& method() const { return method_; }
    const std::string& url() const { return url_; }

    // For tools and tests without a frame loop: advances the transfers, sleeping in curl while nothing is
    // ready, until the request is done or the time ran out (false).
    static bool pumpUntilDone(WebRequest& request, double timeoutSeconds);

private:
    static std::size_t onBody(char* data, std::size_t size, std::size_t count, void* self);
    static std::size_t onHeader(char* data, std::size_t size, std::size_t count, void* self);
    void finish(int curlCode);
    void fail(std::string error);

    std::string method_;
    std::string url_;
    Headers requestHeaders_;
    std::optional<std::string> requestBody_;
    double timeout_ = 0;
    std::optional<double> stallTimeout_;
    double minimumRate_ = 0;
    double minimumRateWindow_ = 0;
    std::optional<std::uint64_t> maxBodyBytes_;
    BodySink sink_;
    Callback onDone_;

    void* easy_ = nullptr;        // CURL*
    void* headerList_ = nullptr;  // curl_slist*
    std::unique_ptr<char[]> errorBuffer_;
    bool sent_ = false;
    bool running_ = false;
    bool done_ = false;
    bool networkError_ = false;
    bool oversized_ = false;
    int status_ = 0;
    std::string reason_;
    std::string error_;
    std::string body_;
    std::uint64_t received_ = 0;
    std::uint64_t bodyLimit_ = 0;  // 0: none
    std::string abortReason_;      // why a callback ended the transfer
    Headers responseHeaders_;
};

}  // namespace fern
