// The background download of many small optional files from a loopback resource server, frames stepped as
// fast as the machine goes: what the one-file-at-a-time routine costs per file on top of the transfer.
#include <benchmark/benchmark.h>
#include <httplib.h>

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

}  // namespace
BENCHMARK_MAIN();
