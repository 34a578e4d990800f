/*
 * Stands in for the crash-log server: it takes posts to two pages, records each one and answers as
 * the page's mode says. Handlers run on the server's side while the test changes modes and reads
 * uploads, so one mutex guards the records, modes and flags, and one condition variable wakes
 * handlers that are waiting. A handler records its upload before it looks at the mode, so failed,
 * held and unanswered uploads are counted too.
 */
#pragma once

#include <gtest/gtest.h>
#include <httplib.h>

#include "support/LoopbackServer.h"

#include <chrono>
#include <condition_variable>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace fern::host::test {

// A crash-log server on a loopback port that records every upload it receives. How it answers is set per
// page: take the upload, fail it with HTTP 500, hold it until the test lets it go, or never answer.
class CrashLogServer {
public:
    enum class Mode { Accept, Fail, Hold, Hang };

    struct Upload {
        std::string page;   // "logservice.php" or "crashreport.php"
        std::string query;  // the raw query string, as sent
        std::string body;
    };

    CrashLogServer() {
        for (const char* page : {"logservice.php", "crashreport.php"}) {
            // The handler keeps the page pointer after the loop ends, which works because it
            // points to a string literal. It also keeps this, so the object must not be copied or
            // moved.
            server_.Post(std::string("/") + page,
                         [this, page](const httplib::Request& req, httplib::Response& res) {
                             handle(page, req, res);
                         });
        }
        server_.serve();
    }

    // The flag is set before the server shuts down, because a handler waiting in Hang mode leaves
    // only through it. The lock has to be gone by then: a woken handler needs the mutex to get out
    // of its wait.
    ~CrashLogServer() {
        {
            std::lock_guard lock(mutex_);
            stopping_ = true;
        }
        changed_.notify_all();
        server_.shutdown();
    }

    CrashLogServer(const CrashLogServer&) = delete;
    CrashLogServer& operator=(const CrashLogServer&) = delete;

    std::string baseUrl() const { return "http://127.0.0.1:" + std::to_string(server_.port()) + "/"; }

    void setMode(const std::string& page, Mode mode) {
        std::lock_guard lock(mutex_);
        (page == "logservice.php" ? batchMode_ : crashMode_) = mode;
    }

    // Lets every held upload answer (and take its bytes).
    void release() {
        std::lock_guard lock(mutex_);
        // A count instead of a flag, so that one release frees only the uploads waiting now. A
        // handler that saw 0 goes on when the count becomes 1, while one arriving later sees 1 and
        // waits for 2.
        ++releases_;
        changed_.notify_all();
    }

    std::vector<Upload> uploads() const {
        std::lock_guard lock(mutex_);
        return uploads_;
    }
    std::vector<Upload> uploads(const std::string& page) const {
        std::vector<Upload> out;
        // uploads() takes the lock and returns a copy. Locking here as well would lock the same
        // mutex twice on one thread.
        for (auto& u : uploads())
            if (u.page == page) out.push_back(u);
        return out;
    }
    std::size_t count() const {
        std::lock_guard lock(mutex_);
        return uploads_.size();
    }

private:
    void handle(const char* page, const httplib::Request& req, httplib::Response& res) {
        std::unique_lock lock(mutex_);
        // Taken from the raw target, so percent escapes stay as they were sent and tests can check
        // them.
        auto query = req.target.find('?');
        uploads_.push_back({page, query == std::string::npos ? "" : req.target.substr(query + 1), req.body});
        changed_.notify_all();
        // Read once on arrival: a later setMode does not change the answer of an upload that is
        // already waiting.
        Mode mode = std::string(page) == "logservice.php" ? batchMode_ : crashMode_;
        if (mode == Mode::Hang) {
            changed_.wait(lock, [&] { return stopping_; });
            return;
        }
        if (mode == Mode::Hold) {
            int seen = releases_;
            changed_.wait(lock, [&] { return stopping_ || releases_ > seen; });
        }
        if (mode == Mode::Fail) {
            res.status = 500;
            res.set_content("failed", "text/plain");
        } else {
            res.set_content("ok", "text/plain");
        }
    }

    fern::test::LoopbackServer server_;
    mutable std::mutex mutex_;
    mutable std::condition_variable changed_;
    std::vector<Upload> uploads_;
    Mode batchMode_ = Mode::Accept;
    Mode crashMode_ = Mode::Accept;
    int releases_ = 0;
    bool stopping_ = false;
};

}  // namespace fern::host::test
