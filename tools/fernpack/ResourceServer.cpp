#include "ResourceServer.h"

#include <httplib.h>

#include <algorithm>
#include <atomic>
#include <cctype>
#include <chrono>
#include <condition_variable>
#include <functional>
#include <mutex>
#include <optional>
#include <string_view>
#include <thread>
#include <vector>

#include "CrashLogInbox.h"
#include "RangeAnswer.h"
#include "engine/io/Files.h"
#include "host/update/FilesConfig.h"

namespace fern::tools {

namespace {

namespace fs = std::filesystem;

bool safeConfigName(const std::string& name) {
    if (name.empty() || name.size() > 128) return false;
    for (char c : name)
        if (!std::isalnum(static_cast<unsigned char>(c)) && c != '_' && c != '-' && c != '.') return false;
    return name.front() != '.';
}

// The served file for a request path below the folder: only a regular file whose resolved path (symbolic
// links followed) lies inside the folder, so a link planted under it cannot hand out other files.
std::optional<fs::path> servedFile(const fs::path& root, const fs::path& path) {
    std::error_code ec;
    const fs::path resolvedRoot = fs::canonical(root, ec);
    if (ec) return std::nullopt;
    const fs::path resolved = fs::canonical(path, ec);
    if (ec || !fs::is_regular_file(resolved, ec)) return std::nullopt;
    const auto [rootEnd, unused] = std::mismatch(resolvedRoot.begin(), resolvedRoot.end(), resolved.begin(), resolved.end());
    (void)unused;
    if (rootEnd != resolvedRoot.end()) return std::nullopt;
    return resolved;
}

// Every connection gets a thread of its own, up to a cap, so a connection that sends nothing holds only its
// own thread until the short read time-out closes it, never the threads that serve requests. A fixed pool
// would be starved by a few dozen idle connections.
class ConnectionThreads final : public httplib::TaskQueue {
public:
    explicit ConnectionThreads(std::size_t cap) : cap_(cap) {}

    void enqueue(std::function<void()> fn) override {
        std::unique_lock lock(mutex_);
        changed_.wait(lock, [this] { return active_ < cap_; });
        ++active_;
        std::thread([this, fn = std::move(fn)]() mutable {
            fn();
            fn = nullptr;
            std::lock_guard done(mutex_);
            --active_;
            changed_.notify_all();
        }).detach();
    }

    // Waits for the connections still open; each ends within the read time-out.
    void shutdown() override {
        std::unique_lock lock(mutex_);
        changed_.wait(lock, [this] { return active_ == 0; });
    }

private:
    const std::size_t cap_;
    std::mutex mutex_;
    std::condition_variable changed_;
    std::size_t active_ = 0;
};

constexpr std::size_t kMaxConnections = 256;
constexpr int kReadTimeoutSeconds = 2;

}  // namespace

ResourceServer::ResourceServer() = default;

ResourceServer::~ResourceServer() {
    stop();
}

bool ResourceServer::start(const fs::path& dir, int port, std::string resPath, LogLine log,
                           std::string& error) {
    std::error_code ec;
    if (!fs::is_directory(dir, ec)) {
        error = "the folder " + dir.string() + " does not exist";
        return false;
    }
    while (!resPath.empty() && resPath.front() == '/')
        resPath.erase(resPath.begin());
    if (!resPath.empty() && resPath.back() != '/') resPath += '/';
    dir_ = dir;
    resPath_ = resPath;
    log_ = std::move(log);
    server_ = std::make_unique<httplib::Server>();

    server_->new_task_queue = [] { return new ConnectionThreads(kMaxConnections); };
    server_->set_read_timeout(kReadTimeoutSeconds);
    server_->set_keep_alive_timeout(kReadTimeoutSeconds);

    auto sendFile = [this](const httplib::Request& req, const fs::path& path, const char* type,
                           httplib::Response& res) {
        // The range is answered here, once; the library would otherwise cut the body again, and answer a
        // part with 200 (the whole file, for the client).
        const_cast<httplib::Request&>(req).ranges.clear();
        std::optional<std::vector<std::uint8_t>> bytes;
        if (const std::optional<fs::path> file = servedFile(dir_, path)) bytes = readFile(*file);
        if (!bytes) {
            res.status = 404;
            res.set_content("not found\n", "text/plain");
            return;
        }
        const std::string size = std::to_string(bytes->size());
        // The header's text is kept here: the library hands it out as a temporary string.
        const std::string rangeText = req.has_header("Range") ? req.get_header_value("Range") : std::string();
        std::optional<std::string_view> rangeHeader;
        if (req.has_header("Range")) rangeHeader = rangeText;
        res.set_header("Accept-Ranges", "bytes");
        const ByteRange range = byteRangeFor(rangeHeader, bytes->size());
        switch (range.kind) {
            case ByteRange::Kind::Whole:
                res.status = 200;
                res.set_content(reinterpret_cast<const char*>(bytes->data()), bytes->size(), type);
                return;
            case ByteRange::Kind::Unsatisfiable:
                res.status = 416;
                res.set_header("Content-Range", "bytes */" + size);
                return;
            case ByteRange::Kind::Part:
                res.status = 206;
                res.set_header("Content-Range", "bytes " + std::to_string(range.first) + "-" +
                                                    std::to_string(range.last) + "/" + size);
                res.set_content(reinterpret_cast<const char*>(bytes->data() + range.first),
                                static_cast<std::size_t>(range.last - range.first + 1), type);
                return;
        }
    };

    server_->Get("/update", [this, sendFile](const httplib::Request& req, httplib::Response& res) {
        sendFile(req, dir_ / "update.json", "application/json", res);
    });
    server_->Get("/config", [this, sendFile](const httplib::Request& req, httplib::Response& res) {
        std::string name = req.get_param_value("name");
        if (!safeConfigName(name)) {
            res.status = 400;
            res.set_content("bad config name\n", "text/plain");
            return;
        }
        sendFile(req, dir_ / "config" / (name + ".xml"), "text/xml", res);
    });
    server_->Get(".*", [this, sendFile](const httplib::Request& req, httplib::Response& res) {
        std::string path = req.path;
        while (!path.empty() && path.front() == '/')
            path.erase(path.begin());
        // Only names a manifest could hold are looked up, and never the stored crash logs.
        const std::string file = path.starts_with(resPath_) ? path.substr(resPath_.size()) : std::string();
        if (!path.starts_with(resPath_) || !host::Update_1_2::FilesConfig::SafeFileName(file) ||
            file.starts_with(std::string(CrashLogInbox::kFolder) + "/")) {
            res.status = 404;
            res.set_content("not found\n", "text/plain");
            return;
        }
        sendFile(req, dir_ / file, "application/octet-stream", res);
    });
    // Crash-log uploads: stored below the folder, one line each (instead of the request line).
    inbox_ = std::make_unique<CrashLogInbox>(dir_);
    server_->set_payload_max_length(CrashLogInbox::kMaxBytes);
    const auto receive = [this](CrashLogInbox::Kind kind, const char* what) {
        return [this, kind, what](const httplib::Request& req, httplib::Response& res) {
            const std::string name = req.get_param_value("file");
            std::string error;
            const std::optional<CrashLogInbox::Stored> stored = inbox_->store(kind, name, req.body, error);
            if (!stored) {
                res.status = 400;
                res.set_content(error + "\n", "text/plain");
                if (log_) log_(std::string("crash log refused: ") + what + " \"" + name + "\": " + error);
                return;
            }
            res.status = 200;
            res.set_content("ok\n", "text/plain");
            if (log_) {
                std::string line = std::string("crash log: ") + what + " " + name + ", " +
                                   std::to_string(req.body.size()) + " bytes";
                if (kind == CrashLogInbox::Kind::ErrorBatch)
                    line += ", " + std::to_string(stored->entries) + (stored->entries == 1 ? " entry" : " entries");
                log_(line + " -> " + (fs::path(CrashLogInbox::kFolder) / stored->path.filename()).string());
            }
        };
    };
    server_->Post("/logservice.php", receive(CrashLogInbox::Kind::ErrorBatch, "error batch"));
    server_->Post("/crashreport.php", receive(CrashLogInbox::Kind::CrashFile, "crash file"));

    server_->set_logger([this](const httplib::Request& req, const httplib::Response& res) {
        if (req.method == "POST" && (req.path == "/logservice.php" || req.path == "/crashreport.php")) return;
        if (log_)
            log_(req.method + " " + req.target + " -> " + std::to_string(res.status) + " (" +
                 std::to_string(res.body.size()) + " bytes)");
    });

    // Address reuse lets a restarted server take its port back at once; port sharing (the library's default)
    // would let a second server on a taken port steal half the requests, so it is left off.
    server_->set_socket_options([](socket_t sock) {
        int yes = 1;
        setsockopt(sock, SOL_SOCKET, SO_REUSEADDR, reinterpret_cast<const void*>(&yes), sizeof yes);
    });
    if (port == 0) {
        port_ = server_->bind_to_any_port("127.0.0.1");
        if (port_ <= 0) {
            error = "cannot bind a free port on 127.0.0.1";
            server_.reset();
            return false;
        }
    } else {
        if (!server_->bind_to_port("127.0.0.1", port)) {
            error = "cannot bind 127.0.0.1:" + std::to_string(port);
            server_.reset();
            return false;
        }
        port_ = port;
    }
    // The socket listens from here on, so a request sent before the thread accepts waits in the backlog.
    auto ended = std::make_shared<std::atomic<bool>>(false);
    thread_ = std::thread([this, ended] {
        server_->listen_after_bind();
        *ended = true;
    });
    // stop() only reaches a server whose loop runs; wait for it so an early stop cannot miss it.
    while (!server_->is_running() && !*ended)
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    return true;
}

void ResourceServer::stop() {
    if (server_) server_->stop();
    if (thread_.joinable()) thread_.join();
    server_.reset();
}

}  // namespace fern::tools
