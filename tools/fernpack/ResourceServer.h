#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <thread>

namespace httplib {
class Server;
}

namespace fern::tools {
class CrashLogInbox;
}

namespace fern::tools {

// The development server for one output folder of `fernpack build` (its server/ part), on the loopback
// interface, answering as both of the game's servers:
//   GET /update?...           the version answer, the body of update.json
//   GET /config?name=<name>   the remote data configuration, the body of config/<name>.xml
//   GET /<resPath><path>      the static resource layout: configs/<hash>.bytes and assets/<name>_<hash>
// and as the crash-log server of development runs (see CrashLogInbox; one log line per upload):
//   POST /logservice.php?file=<name>&...    an error batch of the error reporter
//   POST /crashreport.php?file=<name>&...   a native crash file
// Files answer a single byte range ("Range: bytes=a-b", "a-", "-n") with 206, one that starts past the end
// or is malformed with 416, and several ranges with the whole file. A missing file answers 404; a path that
// would leave the folder answers 404 as well and is never opened, and so does a symbolic link whose target
// lies outside the folder. Each connection has a thread of its own and is closed after two seconds without a
// request, so idle connections cannot starve the others.
class ResourceServer {
public:
    using LogLine = std::function<void(const std::string&)>;

    ResourceServer();
    ~ResourceServer();
    ResourceServer(const ResourceServer&) = delete;
    ResourceServer& operator=(const ResourceServer&) = delete;

    // Binds 127.0.0.1:`port` (0 picks a free port) and serves from a thread of its own. `resPath` is the
    // URL path the static layout lies under, without leading "/" (empty: the root). False with the reason
    // when the folder is missing or the port cannot be bound.
    bool start(const std::filesystem::path& dir, int port, std::string resPath, LogLine log,
               std::string& error);
    int port() const { return port_; }
    void stop();

private:
    std::filesystem::path dir_;
    std::string resPath_;
    LogLine log_;
    std::unique_ptr<CrashLogInbox> inbox_;
    std::unique_ptr<httplib::Server> server_;
    std::thread thread_;
    int port_ = 0;
};

}  // namespace fern::tools
