// The start-up update of many required files from a loopback resource server, frames stepped as fast as the
// machine goes, next to libcurl fetching and storing the same files one by one: what the flow's
// one-request-per-frame routine, hash check and manifest saves cost on top of the transfer.
#include <benchmark/benchmark.h>
#include <curl/curl.h>
#include <httplib.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <thread>

#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/SceneObject.h"
#include "engine/io/FileWrite.h"
#include "engine/io/Files.h"
#include "engine/io/Prefs.h"
#include "engine/render/NullDevice.h"
#include "engine/render/RenderSystem.h"
#include "engine/ui/UiComponents.h"
#include "host/core/DeviceManager.h"
#include "host/core/GameConfig.h"
#include "host/boot/GameManager.h"
#include "host/i18n/LanguageComponents.h"
#include "host/ui/PanelComponents.h"
#include "host/update/FilesConfig.h"
#include "host/update/ResourceManager.h"
#include "host/update/UGFileUtil.h"
#include "host/boot/UpdateFlowComponents.h"
#include "host/boot/UpdateScene.h"

namespace {

using namespace fern;
using namespace fern::host;
using Update_1_2::FilesConfig;

// One round moves 200 files of 102,400 bytes, 20,480,000 bytes in all; both benchmarks base their
// throughput on this.
constexpr int kFiles = 200;
constexpr size_t kFileSize = 100 * 1024;

// The map serves bytes by the name a client requests; the nodes carry the name, hash and size that
// go into manifests and checks.
struct Published {
    std::map<std::string, std::string> files;  // server name -> bytes
    std::vector<FilesConfig::FileNode> nodes;
};

// Built once on the first call and constant afterwards, so the server's threads and the benchmark
// thread can read it without a lock.
const Published& published() {
    static const Published p = [] {
        Published out;
        for (int i = 0; i < kFiles; ++i) {
            std::string bytes(kFileSize, static_cast<char>('a' + i % 26));
            // The fill letter repeats every 26 files, so files 0 and 26 would be identical and
            // share a hash. With fewer than 256 files, the index in the first byte keeps them all
            // distinct.
            bytes[0] = static_cast<char>(i);
            FilesConfig::FileNode node;
            node.fileName = "req_" + std::to_string(i) + ".ab";
            node.hash =
                UGFileUtil::md5Hex(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size(), false);
            node.size = static_cast<int64_t>(bytes.size());
            node.position = 2;
            // The hash and size must be taken before this move empties the buffer.
            out.files[node.HashFileName()] = std::move(bytes);
            out.nodes.push_back(node);
        }
        return out;
    }();
    return p;
}

// Serves the version answer and the published files from a thread of its own for as long as the
// object lives. The handler only reads constant data.
class Server {
public:
    Server() {
        server_.Get(R"(/(.*))", [](const httplib::Request& req, httplib::Response& res) {
            const std::string path = req.matches[1];
            // The version and hash given here are the ones written into both manifests of the
            // start-up benchmark; change them together.
            if (path == "update") {
                res.set_content(R"({"time":"1","version":"1.0.0","hash":"bench"})", "application/json");
                return;
            }
            // Only the last path segment is looked up, so "res/assets/NAME" and plain "NAME" find
            // the same file whatever prefix the client puts before it.
            const size_t slash = path.rfind('/');
            auto it = published().files.find(slash == std::string::npos ? path : path.substr(slash + 1));
            if (it == published().files.end()) {
                res.status = 404;
                return;
            }
            res.set_content(it->second, "application/octet-stream");
        });
        // Binding happens before the thread starts, so base() already has the port the system
        // picked when the constructor returns.
        port_ = server_.bind_to_any_port("127.0.0.1");
        thread_ = std::thread([this] { server_.listen_after_bind(); });
        while (!server_.is_running())
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    ~Server() {
        // Stopping makes the listening call return, which lets the join finish; a thread still
        // joinable at its destruction would terminate the process.
        server_.stop();
        thread_.join();
    }
    std::string base() const { return "http://127.0.0.1:" + std::to_string(port_) + "/"; }

private:
    httplib::Server server_;
    std::thread thread_;
    int port_ = 0;
};

// Only forms the path; callers create and remove the folder. The process id keeps benchmarks
// running at the same time apart.
std::filesystem::path benchFolder(const char* name) {
    return std::filesystem::temp_directory_path() / (std::string(name) + "-" + std::to_string(::getpid()));
}

// Sets up the application once, then for each iteration restores the state before an update and
// times the frames from the creation of the update scene to the ready message. The server is
// declared before the engine, so it outlives it.
void BM_StartUpUpdate(benchmark::State& state) {
    Server server;
    Log::setStderr(false);
    const auto app = benchFolder("fern-bench-updateflow");
    std::filesystem::remove_all(app);
    std::filesystem::create_directories(app / "Data" / "StreamingAssets");
    std::filesystem::copy(std::filesystem::path(FERN_SOURCE_DIR) / "demo/Data/Resources",
                          app / "Data/Resources", std::filesystem::copy_options::recursive);
    std::filesystem::copy_file(std::filesystem::path(FERN_SOURCE_DIR) / "demo/Data/layers.json",
                               app / "Data/layers.json");
    // The packaged manifest lists no files, while the writable one made for each iteration has the
    // same version and hash but lists all 200.
    FilesConfig packed;
    packed.version = 1;
    packed.hash = "bench";
    packed.appversion = "1.0.0";
    const std::vector<std::uint8_t> packedBytes = packed.toBytes();
    writeFileAtomic(app / "Data/StreamingAssets/filesconfig_v102.bytes", packedBytes);

    Engine engine(app, Settings(Settings::Values{{"app_version", "1.0.0"},
                                                 {"edit_resources", "0"},
                                                 {"server_url", server.base()},
                                                 {"res_url", server.base() + "res/"}}));
    RenderSystem render(engine, std::make_unique<NullDevice>());
    registerUiComponents();
    registerPanelComponents();
    registerLanguageComponents();
    registerUpdateFlowComponents();
    // These values are static and would otherwise carry over when the library calls this function
    // again with another iteration count.
    GameConfig::resetFields();
    DeviceManager::resetCache();
    GameManager* manager = GameManager::Instance();
    manager->_resManager = manager->sceneObject()->addComponent<Game::ResourceManager>();
    int ready = 0;
    int versionFailures = 0;
    // The log is the signal for the end of an update: one message must match exactly, the other by
    // its beginning, as its tail varies. The lambda holds references to local counters, so it has
    // to be unsubscribed before they go out of scope.
    const int listener = Log::subscribe([&](const LogEntry& e) {
        if (e.text == "OnResourceReady") ++ready;
        if (e.text.rfind("check resource update net work error:", 0) == 0) ++versionFailures;
    });

    for (auto _ : state) {
        state.PauseTiming();
        const std::filesystem::path writable = UGFileUtil::ResPath_OutApp();
        // Emptying the writable folder removes the files stored by the previous iteration; without
        // this, later rounds could find them already there.
        std::filesystem::remove_all(writable);
        std::filesystem::create_directories(writable);
        FilesConfig current;
        current.version = 1;
        current.hash = "bench";
        current.appversion = "1.0.0";
        // Each node is copied, so whatever an update does to its manifest entries cannot reach the
        // shared published set.
        for (const auto& node : published().nodes)
            current.addFile(std::make_shared<FilesConfig::FileNode>(node));
        current.SaveFile(writable / "filesconfig_v102.bytes");
        // The counter keeps growing over the iterations, so the loop below waits for a change from
        // this value and not for a fixed count.
        const int before = ready;
        state.ResumeTiming();

        SceneObject* holder = SceneObject::create("UpdateScene");
        holder->addComponent<Game::UpdateScene>();
        while (ready == before)
            engine.step(1.0 / 30);
        // The manifest saves still on their way belong to the update.
        FileWrite::waitAll();

        state.PauseTiming();
        // The scene object is destroyed at once and outside the timing, so the next iteration
        // starts with no earlier update scene still being stepped.
        holder->world().destroyImmediate(holder);
        state.ResumeTiming();
    }
    Log::unsubscribe(listener);
    // Every run should have had its version answer; a silent game server costs the 3-second time-out.
    state.counters["version_failures"] = versionFailures;
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * kFiles *
                            static_cast<int64_t>(kFileSize));
    std::filesystem::remove_all(app);
}

// libcurl may call this several times for one body, so it appends. It has to return the full byte
// count, since a different number makes libcurl abort the transfer.
size_t collect(char* data, size_t size, size_t count, void* out) {
    static_cast<std::string*>(out)->append(data, size * count);
    return size * count;
}

// The reference: the same files, one request after the other as a curl loop would make them, each checked
// and stored the way the flow stores it.
void BM_CurlOneByOne(benchmark::State& state) {
    Server server;
    const auto dir = benchFolder("fern-bench-updateflow-curl");
    for (auto _ : state) {
        state.PauseTiming();
        std::filesystem::remove_all(dir);
        std::filesystem::create_directories(dir);
        state.ResumeTiming();
        for (const auto& node : published().nodes) {
            // A new handle for each file means a new connection for each file, because the
            // connection cache goes with the handle at cleanup.
            CURL* easy = curl_easy_init();
            std::string body;
            const std::string url = server.base() + "res/assets/" + node.HashFileName();
            curl_easy_setopt(easy, CURLOPT_URL, url.c_str());
            curl_easy_setopt(easy, CURLOPT_WRITEFUNCTION, &collect);
            curl_easy_setopt(easy, CURLOPT_WRITEDATA, &body);
            if (curl_easy_perform(easy) != CURLE_OK) state.SkipWithError("curl failed");
            curl_easy_cleanup(easy);
            // Hashed with the same arguments as when the set was published, so the two strings
            // compare directly.
            const std::string hash =
                UGFileUtil::md5Hex(reinterpret_cast<const uint8_t*>(body.data()), body.size(), false);
            if (hash != node.hash) state.SkipWithError("hash mismatch");
            writeFileAtomic(dir / node.fileName, body);
        }
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * kFiles *
                            static_cast<int64_t>(kFileSize));
    std::filesystem::remove_all(dir);
}

}  // namespace

// Wall time is used because much of the work is waiting for a transfer served by another thread,
// which this thread's CPU time would miss.
BENCHMARK(BM_StartUpUpdate)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_CurlOneByOne)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK_MAIN();
