// The background download of many optional files from a loopback resource server: frames stepped as fast as
// the machine goes (what the routine costs per file on top of the transfer), at the application's real pace
// of 30 frames a second with 1, 4 or 8 files in flight (next to the curl program fetching the same files),
// and over a link that drops every connection after 1 MB (resumed downloads).
#include <benchmark/benchmark.h>
#include <httplib.h>

#include <atomic>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <string>
#include <thread>

#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/SceneObject.h"
#include "engine/io/FileWrite.h"
#include "engine/lua/LuaState.h"
#include "host/core/GameConfig.h"
#include "host/update/ResourceManager.h"
#include "host/update/UGFileUtil.h"

namespace {

using namespace fern;
using namespace fern::host;
using Update_1_2::FilesConfig;

void BM_BackgroundDownload(benchmark::State& state) {
    const int files = static_cast<int>(state.range(0));
    const size_t fileSize = 100 * 1024;
    std::map<std::string, std::string> published;
    auto base = std::make_shared<FilesConfig>();
    for (int i = 0; i < files; ++i) {
        std::string bytes(fileSize, static_cast<char>('a' + i % 26));
        bytes[0] = static_cast<char>(i);
        auto node = std::make_shared<FilesConfig::FileNode>();
        node->fileName = "pack_" + std::to_string(i) + ".ab";
        node->hash = UGFileUtil::md5Hex(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size(), false);
        node->size = static_cast<int64_t>(bytes.size());
        node->position = 2;
        published[node->HashFileName()] = std::move(bytes);
        base->addFile(node);
    }
    httplib::Server server;
    server.Get(R"(/assets/(.+))", [&](const httplib::Request& req, httplib::Response& res) {
        auto it = published.find(req.matches[1]);
        if (it == published.end()) {
            res.status = 404;
            return;
        }
        res.set_content(it->second, "application/octet-stream");
    });
    const int port = server.bind_to_any_port("127.0.0.1");
    std::thread thread([&] { server.listen_after_bind(); });
    while (!server.is_running())
        std::this_thread::sleep_for(std::chrono::milliseconds(1));

    Log::setStderr(false);
    const auto app =
        std::filesystem::temp_directory_path() / ("fern-bench-resources-" + std::to_string(::getpid()));
    std::filesystem::create_directories(app / "Data" / "StreamingAssets");
    for (auto _ : state) {
        state.PauseTiming();
        std::filesystem::remove_all(app / "WritablePath");
        GameConfig::resetFields();
        auto engine = std::make_unique<Engine>(
            app, Settings(Settings::Values{{"res_url", "http://127.0.0.1:" + std::to_string(port) + "/"}}));
        GameConfig::ReadSettings(engine->settings());  // as the game manager does when it starts
        lua::LuaState lua;
        lua.doString("function listener() end");
        lua_getglobal(lua.get(), "listener");
        lua::LuaFunctionRef listener(lua.get(), -1);
        lua_pop(lua.get(), 1);
        auto config = std::make_shared<FilesConfig>();
        for (const auto& node : base->list) {
            auto copy = std::make_shared<FilesConfig::FileNode>(*node);
            config->addFile(copy);
        }
        auto* manager = SceneObject::create("GameManager")->addComponent<Game::ResourceManager>();
        manager->SetFilesConfig(config);
        state.ResumeTiming();

        manager->StartDLNetResource(std::move(listener), 1);
        while (manager->m_dlState != 200)
            engine->step(1.0 / 30);

        state.PauseTiming();
        FileWrite::waitAll();
        engine.reset();
        state.ResumeTiming();
    }
    state.SetBytesProcessed(state.iterations() * files * static_cast<int64_t>(fileSize));
    state.counters["files"] = files;
    server.stop();
    thread.join();
    std::filesystem::remove_all(app);
    GameConfig::resetFields();
}
BENCHMARK(BM_BackgroundDownload)->Arg(50)->Unit(benchmark::kMillisecond)->UseRealTime();

// The figures need the full sizes (minutes of wall time); by default, as in CI, each case runs on a few files
// so that it keeps working. FERN_BENCH_FULL=1 gives the sizes named by the arguments.
bool fullSize() {
    const char* full = std::getenv("FERN_BENCH_FULL");
    return full && std::string(full) == "1";
}
int filesFor(const benchmark::State& state) {
    return fullSize() ? static_cast<int>(state.range(0)) : 4;
}

// A published resource set on a loopback server that keeps connections open (so transfers reuse them).
// With `dropEvery`, each answer ends after that many body bytes (the connection drops); with `ranges`, it
// answers "Range: bytes=N-" with the rest.
class PublishedSet {
public:
    PublishedSet(int files, std::size_t fileSize, std::size_t dropEvery = 0, bool ranges = true)
        : base_(std::make_shared<FilesConfig>()) {
        for (int i = 0; i < files; ++i) {
            std::string bytes(fileSize, static_cast<char>('a' + i % 26));
            bytes[0] = static_cast<char>(i);
            auto node = std::make_shared<FilesConfig::FileNode>();
            node->fileName = "pack_" + std::to_string(i) + ".ab";
            node->hash = UGFileUtil::md5Hex(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size(), false);
            node->size = static_cast<int64_t>(bytes.size());
            node->position = 2;
            published_[node->HashFileName()] = std::move(bytes);
            base_->addFile(node);
        }
        server_.set_keep_alive_max_count(100000);
        server_.set_tcp_nodelay(true);  // the body goes out at once, not after the client's delayed ACK
        server_.Get(R"(/assets/(.+))", [this, dropEvery, ranges](const httplib::Request& req, httplib::Response& res) {
            const_cast<httplib::Request&>(req).ranges.clear();
            auto it = published_.find(req.matches[1]);
            if (it == published_.end()) {
                res.status = 404;
                return;
            }
            const std::string& body = it->second;
            std::size_t from = 0;
            const std::string range = req.get_header_value("Range");
            if (ranges && range.starts_with("bytes=")) {
                from = std::stoull(range.substr(6));
                res.status = 206;
                res.set_header("Content-Range", "bytes " + std::to_string(from) + "-" +
                                                    std::to_string(body.size() - 1) + "/" + std::to_string(body.size()));
            }
            const std::size_t length = body.size() - from;
            const std::size_t keep = dropEvery > 0 ? std::min(dropEvery, length) : length;
            sent_ += keep;
            if (keep == length) {
                res.set_content(body.data() + from, length, "application/octet-stream");
                return;
            }
            res.set_content_provider(length, "application/octet-stream",
                                     [&body, from, keep](size_t offset, size_t, httplib::DataSink& sink) {
                                         if (offset >= keep) return false;  // the link drops
                                         return sink.write(body.data() + from + offset, keep - offset);
                                     });
        });
        port_ = server_.bind_to_any_port("127.0.0.1");
        thread_ = std::thread([this] { server_.listen_after_bind(); });
        while (!server_.is_running())
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    ~PublishedSet() {
        server_.stop();
        thread_.join();
    }
    std::string rootUrl() const { return "http://127.0.0.1:" + std::to_string(port_) + "/"; }
    std::shared_ptr<FilesConfig> freshManifest() const {
        auto config = std::make_shared<FilesConfig>();
        for (const auto& node : base_->list)
            config->addFile(std::make_shared<FilesConfig::FileNode>(*node));
        return config;
    }
    const FilesConfig& manifest() const { return *base_; }
    std::uint64_t bytesSent() const { return sent_; }

private:
    std::shared_ptr<FilesConfig> base_;
    std::map<std::string, std::string> published_;
    httplib::Server server_;
    std::thread thread_;
    int port_ = 0;
    std::atomic<std::uint64_t> sent_{0};
};

// One background download run of the whole set, frames paced at 30 a second of wall time as the game manager
// paces them (or stepped at once); returns the frames it took.
int downloadAll(const PublishedSet& set, const std::filesystem::path& app, const Settings::Values& extra, bool paced,
                int maxFrames) {
    std::filesystem::remove_all(app / "WritablePath");
    GameConfig::resetFields();
    Settings::Values values{{"res_url", set.rootUrl()}};
    for (const auto& [key, value] : extra)
        values[key] = value;
    auto engine = std::make_unique<Engine>(app, Settings(values));
    GameConfig::ReadSettings(engine->settings());
    lua::LuaState lua;
    lua.doString("function listener() end");
    lua_getglobal(lua.get(), "listener");
    lua::LuaFunctionRef listener(lua.get(), -1);
    lua_pop(lua.get(), 1);
    auto* manager = SceneObject::create("GameManager")->addComponent<Game::ResourceManager>();
    manager->SetFilesConfig(set.freshManifest());
    manager->StartDLNetResource(std::move(listener), 0);
    const auto frame = std::chrono::microseconds(33333);
    auto next = std::chrono::steady_clock::now();
    int frames = 0;
    while (manager->m_dlState != 200 && frames < maxFrames) {
        engine->step(1.0 / 30);
        ++frames;
        if (paced) {
            next += frame;
            std::this_thread::sleep_until(next);
        }
    }
    FileWrite::waitAll();
    return frames;
}

std::filesystem::path benchApp(const char* name) {
    const auto app = std::filesystem::temp_directory_path() / (std::string(name) + std::to_string(::getpid()));
    std::filesystem::create_directories(app / "Data" / "StreamingAssets");
    return app;
}

// Arguments: files, KB per file, files in flight.
void BM_PacedDownload(benchmark::State& state) {
    const int files = filesFor(state);
    const PublishedSet set(files, static_cast<std::size_t>(state.range(1)) * 1024);
    Log::setStderr(false);
    const auto app = benchApp("fern-bench-paced-");
    int frames = 0;
    for (auto _ : state)
        frames = downloadAll(set, app, {{"download_concurrency", std::to_string(state.range(2))}}, true, 1 << 30);
    state.counters["files"] = files;
    state.counters["frames"] = frames;
    state.SetBytesProcessed(state.iterations() * files * state.range(1) * 1024);
    std::filesystem::remove_all(app);
    GameConfig::resetFields();
}
BENCHMARK(BM_PacedDownload)
    ->ArgsProduct({{1000}, {10}, {1, 4, 8}})
    ->ArgsProduct({{200}, {100}, {1, 4, 8}})
    ->Iterations(1)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

// The same files fetched by the curl program, the given number in flight at once over reused connections.
void BM_CurlFetch(benchmark::State& state) {
    const int files = filesFor(state);
    const PublishedSet set(files, static_cast<std::size_t>(state.range(1)) * 1024);
    const auto dir = benchApp("fern-bench-curl-");
    const auto list = dir / "urls.cfg";
    {
        std::ofstream out(list);
        int i = 0;
        for (const auto& node : set.manifest().list)
            out << "url = \"" << set.rootUrl() << "assets/" << node->HashFileName() << "\"\noutput = \""
                << (dir / ("f" + std::to_string(i++))).string() << "\"\n";
    }
    const std::string command = "curl -s --no-progress-meter --parallel --parallel-max " + std::to_string(state.range(2)) + " -K " +
                                list.string();
    for (auto _ : state)
        if (std::system(command.c_str()) != 0) state.SkipWithError("curl failed");
    state.counters["files"] = files;
    state.SetBytesProcessed(state.iterations() * files * state.range(1) * 1024);
    std::filesystem::remove_all(dir);
}
BENCHMARK(BM_CurlFetch)
    ->ArgsProduct({{1000}, {10}, {1, 4, 8}})
    ->ArgsProduct({{200}, {100}, {1, 4, 8}})
    ->Iterations(1)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

// 20 files of 5 MB over a link that drops each connection after 1 MB, the retry delay 0, frames unpaced.
// With ranges each attempt continues the last; without, every attempt starts again and is cut at 1 MB, so no
// file ever completes: the run is stopped after a frame budget and reports what it sent by then.
void BM_DroppingLink(benchmark::State& state) {
    const bool ranges = state.range(0) != 0;
    const std::size_t mb = fullSize() ? 1024 * 1024 : 16 * 1024;
    const PublishedSet set(fullSize() ? 20 : 2, 5 * mb, mb, ranges);
    Log::setStderr(false);
    const auto app = benchApp("fern-bench-drops-");
    int frames = 0;
    for (auto _ : state)
        frames = downloadAll(set, app, {}, false, ranges ? (1 << 30) : 3000);
    state.counters["frames"] = frames;
    state.counters["MB_sent"] = static_cast<double>(set.bytesSent()) / (1024 * 1024) / state.iterations();
    state.counters["complete"] = ranges || frames < 3000;
    std::filesystem::remove_all(app);
    GameConfig::resetFields();
}
BENCHMARK(BM_DroppingLink)->Arg(1)->Arg(0)->Iterations(1)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
BENCHMARK_MAIN();
