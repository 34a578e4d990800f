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
        if (a.delayMs > 0 && !pause(a.delayMs)) return;
        res.status = a.status;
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
        if (a.cut) {
            res.set_content_provider(body->size(), "application/octet-stream",
                                     [body](size_t offset, size_t, httplib::DataSink& sink) {
                                         if (offset > 0) return false;  // drops the connection
                                         return sink.write(body->data(), body->size() / 2);
                                     });
            return;
        }
        res.set_content(*body, "application/octet-stream");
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
    bool stopping_ = false;
};

}  // namespace fern::test
