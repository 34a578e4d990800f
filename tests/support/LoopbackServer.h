#pragma once

#include <gtest/gtest.h>
#include <httplib.h>

#include <chrono>
#include <string>
#include <thread>

namespace fern::test {

// An HTTP server for tests on a free loopback port, served by a thread of its own between serve() and
// shutdown() (or destruction). Routes and options go on it, as on any httplib::Server, before serve().
class LoopbackServer : public httplib::Server {
public:
    LoopbackServer() {
        // One request per connection, so that shutting down never waits for a connection a client keeps open.
        set_keep_alive_max_count(1);
    }
    ~LoopbackServer() { shutdown(); }
    LoopbackServer(const LoopbackServer&) = delete;
    LoopbackServer& operator=(const LoopbackServer&) = delete;

    // Binds, starts the serving thread and returns once requests are taken.
    void serve() {
        port_ = bind_to_any_port("127.0.0.1");
        EXPECT_GT(port_, 0);
        thread_ = std::thread([this] { listen_after_bind(); });
        while (!is_running())
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    void shutdown() {
        stop();
        if (thread_.joinable()) thread_.join();
    }

    int port() const { return port_; }
    // "http://127.0.0.1:<port>/"
    std::string baseUrl() const { return "http://127.0.0.1:" + std::to_string(port_) + "/"; }

private:
    std::thread thread_;
    int port_ = 0;
};

}  // namespace fern::test
