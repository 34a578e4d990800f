#pragma once

#include <httplib.h>

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "support/LoopbackServer.h"

namespace fern::test {

// The one loopback server of the network tests, which misbehaves on command. Each path answers as set: a
// status and body, or one of the ways a hostile or broken server answers (after a delay, cut half-way,
// endless filler, a byte at a time). Answers queued with `setFor` are given first, once each. Unset paths
// answer 404.
class MisbehavingServer {
public:
    struct Answer {
        int status = 200;
        std::string body;
        int delayMs = 0;     // waits this long before answering (ended early when the server stops)
        bool cut = false;    // half of the body, then the connection drops
        // Instead of the body: this many filler bytes, made as they are sent, with no length announced.
        std::uint64_t floodBytes = 0;
        int trickleMs = 0;   // the body one byte at a time, this many milliseconds apart
        // Answers "Range: bytes=N-" with the rest of the body (206), or 416 when N is past its end; without,
        // a Range header is ignored and the whole body answers (200).
        bool ranges = false;
        bool rangesUnder200 = false;  // with `ranges`: the part goes out under status 200 (a broken proxy)
        std::int64_t cutAfter =
            -1;  // when >= 0: this many bytes of the answer's body, then the connection drops
    };

    MisbehavingServer() {
        server_.Get(".*", [this](const httplib::Request& req, httplib::Response& res) { answer(req, res); });
        server_.serve();
    }
    ~MisbehavingServer() {
        {
            std::lock_guard lock(mutex_);
            stopping_ = true;
        }
        stopped_.notify_all();
        server_.shutdown();
    }
    MisbehavingServer(const MisbehavingServer&) = delete;
    MisbehavingServer& operator=(const MisbehavingServer&) = delete;

    std::string baseUrl() const { return server_.baseUrl(); }
    void set(const std::string& path, Answer answer) {
        std::lock_guard lock(mutex_);
        answers_[path] = std::move(answer);
    }
    // The next `times` requests of the path get `answer`; then the path answers as set again.
    void setFor(const std::string& path, Answer answer, int times = 1) {
        std::lock_guard lock(mutex_);
        for (int i = 0; i < times; ++i)
            once_[path].push_back(answer);
    }
    const Answer* find(const std::string& path) const {
        std::lock_guard lock(mutex_);
        auto it = answers_.find(path);
        return it == answers_.end() ? nullptr : &it->second;
    }
    int requests(const std::string& path) const {
        std::lock_guard lock(mutex_);
        return static_cast<int>(std::count(order_.begin(), order_.end(), path));
    }
    // Every path asked, in order.
    std::vector<std::string> order() const {
        std::lock_guard lock(mutex_);
        return order_;
    }
    // The "Range" header of every request of the path, in order (empty for requests without one).
    std::vector<std::string> rangesAsked(const std::string& path) const {
        std::lock_guard lock(mutex_);
        std::vector<std::string> asked;
        for (std::size_t i = 0; i < order_.size(); ++i)
            if (order_[i] == path) asked.push_back(ranges_[i]);
        return asked;
    }
    // The most requests answered at the same moment (counted while an answer waits out its delay).
    int maxInFlight() const {
        std::lock_guard lock(mutex_);
        return maxInFlight_;
    }
    // Body bytes sent in all (cut answers count what went out before the cut).
    std::uint64_t bytesSent() const {
        std::lock_guard lock(mutex_);
        return sent_;
    }

private:
    // Waits up to `ms`; false once the server is stopping.
    bool pause(int ms) {
        std::unique_lock lock(mutex_);
        return !stopped_.wait_for(lock, std::chrono::milliseconds(ms), [this] { return stopping_; });
    }

    void answer(const httplib::Request& req, httplib::Response& res) {
        Answer a;
        {
            std::lock_guard lock(mutex_);
            order_.push_back(req.path);
            ranges_.push_back(req.get_header_value("Range"));
            if (auto queued = once_.find(req.path); queued != once_.end() && !queued->second.empty()) {
                a = std::move(queued->second.front());
                queued->second.pop_front();
            } else if (auto it = answers_.find(req.path); it != answers_.end()) {
                a = it->second;
            } else {
                res.status = 404;
                return;
            }
        }
        // Ranges are this server's to answer (or ignore); the library would cut the body on its own.
        const_cast<httplib::Request&>(req).ranges.clear();
        if (a.delayMs > 0) {
            {
                std::lock_guard lock(mutex_);
                maxInFlight_ = std::max(maxInFlight_, ++inFlight_);
            }
            const bool answered = pause(a.delayMs);
            {
                std::lock_guard lock(mutex_);
                --inFlight_;
            }
            if (!answered) return;
        }
        res.status = a.status;
        if (a.ranges && a.status == 200) {
            const std::string range = req.get_header_value("Range");
            if (range.starts_with("bytes=") && range.ends_with("-")) {
                const std::uint64_t from = std::stoull(range.substr(6, range.size() - 7));
                const std::string total = std::to_string(a.body.size());
                if (from >= a.body.size()) {
                    res.status = 416;
                    res.set_header("Content-Range", "bytes */" + total);
                    return;
                }
                res.status = a.rangesUnder200 ? 200 : 206;
                res.set_header("Content-Range", "bytes " + std::to_string(from) + "-" +
                                                    std::to_string(a.body.size() - 1) + "/" + total);
                a.body.erase(0, static_cast<std::size_t>(from));
            }
        }
        if (a.cut) a.cutAfter = static_cast<std::int64_t>(a.body.size() / 2);
        if (a.floodBytes > 0) {
            auto left = std::make_shared<std::uint64_t>(a.floodBytes);
            res.set_chunked_content_provider("application/octet-stream",
                                             [this, left](size_t, httplib::DataSink& sink) {
                                                 static const std::string filler(64 * 1024, 'x');
                                                 if (*left == 0 || stopping()) {
                                                     sink.done();
                                                     return true;
                                                 }
                                                 const auto n = std::min<std::uint64_t>(*left, filler.size());
                                                 *left -= n;
                                                 return sink.write(filler.data(), n);
                                             });
            return;
        }
        auto body = std::make_shared<std::string>(std::move(a.body));
        if (a.trickleMs > 0) {
            const int ms = a.trickleMs;
            res.set_content_provider(body->size(), "application/octet-stream",
                                     [this, body, ms](size_t offset, size_t, httplib::DataSink& sink) {
                                         if (!pause(ms)) return false;
                                         return sink.write(body->data() + offset, 1);
                                     });
            return;
        }
        if (a.cutAfter >= 0 && static_cast<std::uint64_t>(a.cutAfter) < body->size()) {
            const auto keep = static_cast<std::size_t>(a.cutAfter);
            res.set_content_provider(body->size(), "application/octet-stream",
                                     [this, body, keep](size_t offset, size_t, httplib::DataSink& sink) {
                                         if (offset >= keep) return false;  // drops the connection
                                         countSent(keep - offset);
                                         return sink.write(body->data() + offset, keep - offset);
                                     });
            return;
        }
        countSent(body->size());
        res.set_content(*body, "application/octet-stream");
    }
    void countSent(std::uint64_t bytes) {
        std::lock_guard lock(mutex_);
        sent_ += bytes;
    }
    bool stopping() {
        std::lock_guard lock(mutex_);
        return stopping_;
    }

    LoopbackServer server_;
    mutable std::mutex mutex_;
    std::condition_variable stopped_;
    std::map<std::string, Answer> answers_;
    std::map<std::string, std::deque<Answer>> once_;
    std::vector<std::string> order_;
    std::vector<std::string> ranges_;
    std::uint64_t sent_ = 0;
    int inFlight_ = 0;
    int maxInFlight_ = 0;
    bool stopping_ = false;
};

}  // namespace fern::test
