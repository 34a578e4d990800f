#pragma once

#include <gtest/gtest.h>
#include <httplib.h>

#include <chrono>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "engine/assets/AssetBundleWriter.h"
#include "engine/core/Engine.h"
#include "engine/core/SceneObject.h"
#include "engine/io/FileWrite.h"
#include "engine/io/Files.h"
#include "engine/io/Prefs.h"
#include "engine/lua/EngineBindings.h"
#include "engine/lua/LuaState.h"
#include "host/HostBindings.h"
#include "host/core/GameConfig.h"
#include "host/update/FilesConfig.h"
#include "host/update/ResourceManager.h"
#include "host/update/UGFileUtil.h"
#include "support/LogCapture.h"
#include "support/LoopbackServer.h"
#include "support/TempDir.h"

namespace fern::host::test {

using Update_1_2::FilesConfig;

// The static resource server on a loopback port: "/assets/<name>_<hash>" answers with the file's bytes, or
// with what the test asked for that file (a status, other bytes, a connection cut half way).
class ResServer {
public:
    enum class Fault { None, Status500, Status404, Corrupt, Cut };

    ResServer() {
        server_.Get(R"(/assets/(.+))", [this](const httplib::Request& req, httplib::Response& res) {
            std::string body;
            Fault fault = Fault::None;
            {
                std::lock_guard lock(mutex_);
                const std::string key = req.matches[1];
                order_.push_back(key);
                auto it = files_.find(key);
                if (it == files_.end()) {
                    res.status = 404;
                    return;
                }
                body = it->second;
                auto f = faults_.find(key);
                if (f != faults_.end() && f->second.second > 0) {
                    fault = f->second.first;
                    --f->second.second;
                }
            }
            switch (fault) {
                case Fault::Status500:
                    res.status = 500;
                    res.set_content("oops", "text/plain");
                    return;
                case Fault::Status404:
                    res.status = 404;
                    return;
                case Fault::Corrupt:
                    body[0] = static_cast<char>(body[0] ^ 0x5a);
                    break;
                case Fault::Cut:
                    res.set_content_provider(body.size(), "application/octet-stream",
                                             [body](size_t offset, size_t, httplib::DataSink& sink) {
                                                 if (offset > 0) return false;  // drops the connection
                                                 return sink.write(body.data(), body.size() / 2);
                                             });
                    return;
                case Fault::None:
                    break;
            }
            res.set_content(body, "application/octet-stream");
        });
        server_.serve();
    }
    ~ResServer() { server_.shutdown(); }

    std::string rootUrl() const { return "http://127.0.0.1:" + std::to_string(server_.port()) + "/"; }
    void publish(const std::string& serverName, std::string bytes) {
        std::lock_guard lock(mutex_);
        files_[serverName] = std::move(bytes);
    }
    // The next `times` requests of the file fail this way.
    void fail(const std::string& serverName, Fault fault, int times = 1) {
        std::lock_guard lock(mutex_);
        faults_[serverName] = {fault, times};
    }
    std::vector<std::string> order() const {
        std::lock_guard lock(mutex_);
        return order_;
    }

private:
    fern::test::LoopbackServer server_;
    mutable std::mutex mutex_;
    std::map<std::string, std::string> files_;
    std::map<std::string, std::pair<Fault, int>> faults_;
    std::vector<std::string> order_;
};

inline std::string bundleBytes(const std::string& textName, const std::string& text) {
    AssetBundleWriter writer;
    EXPECT_TRUE(writer.add(textName, AssetType::Bytes, text));
    auto bytes = writer.toBytes();
    return std::string(bytes.begin(), bytes.end());
}

// A fresh run: an engine on a temporary application whose resource server is the loopback server, the
// resource manager on the game manager's object, a Lua state for the scripts' listener.
class ResourceTest : public ::testing::Test {
protected:
    using RM = Game::ResourceManager;

    void SetUp() override {
        std::filesystem::create_directories(app.path() / "Data" / "StreamingAssets");
        GameConfig::resetFields();
        engine = std::make_unique<Engine>(
            app.path(), Settings(Settings::Values{
                            {"res_url", server.rootUrl()}, {"app_version", "2.5"}, {"edit_resources", "0"}}));
        GameConfig::ReadSettings(engine->settings());  // as the game manager does when it starts
        Prefs::shared().deleteAll();
        lua::registerEngineBindings(L);
        bindResourceManager(L);
        manager = SceneObject::create("GameManager")->addComponent<RM>();
        lua.doString(
            "calls = {} function listener(n, c, f) calls[#calls + 1] = n .. ',' .. c .. ',' .. tostring(f) "
            "end");
    }
    void TearDown() override {
        FileWrite::waitAll();
        engine.reset();
        lua.close();
        Prefs::shared().deleteAll();
        GameConfig::resetFields();
        RM::s_DebugBuild = false;
    }

    std::filesystem::path writable() const { return std::filesystem::path(UGFileUtil::ResPath_OutApp()); }
    std::filesystem::path inApp() const { return std::filesystem::path(UGFileUtil::ResPath_InApp()); }

    // Adds a node; `where` 0 puts the bundle in the application, 1 in the writable folder, 2 only on the
    // server (published either way). Returns the bytes.
    std::string addFile(FilesConfig& config, const std::string& fileName, int where, int property = -1,
                        std::uint8_t requireType = 1) {
        std::string bytes = bundleBytes("readme", "content of " + fileName);
        auto node = std::make_shared<FilesConfig::FileNode>();
        node->fileName = fileName;
        node->hash = UGFileUtil::MD5EncryptString(bytes, false);
        node->size = static_cast<std::int64_t>(bytes.size());
        node->requireType = requireType;
        node->position = static_cast<std::uint8_t>(where);
        node->property = property;
        EXPECT_TRUE(config.addFile(node));
        server.publish(node->HashFileName(), bytes);
        const std::filesystem::path folder = where == 0 ? inApp() : writable();
        std::filesystem::create_directories((folder / fileName).parent_path());
        if (where == 0) {
            EXPECT_TRUE(writeFileAtomic(inApp() / fileName, bytes));
        } else if (where == 1) {
            EXPECT_TRUE(writeFileAtomic(writable() / fileName, bytes));
        }
        return bytes;
    }
    std::shared_ptr<FilesConfig> makeConfig() {
        auto config = std::make_shared<FilesConfig>();
        config->version = 7;
        config->hash = "cafe";
        return config;
    }

    std::vector<std::string> calls() {
        std::vector<std::string> out;
        const int n = eval<int>("#calls");
        for (int i = 1; i <= n; ++i)
            out.push_back(eval<std::string>("calls[" + std::to_string(i) + "]"));
        return out;
    }
    lua::LuaFunctionRef listener() {
        lua_getglobal(L, "listener");
        lua::LuaFunctionRef ref(L, -1);
        lua_pop(L, 1);
        return ref;
    }
    template <class T>
    T eval(const std::string& expression) {
        lua.doString("__result = " + expression, "=test");
        lua_getglobal(L, "__result");
        T value = lua::Stack<T>::get(L, -1);
        lua_pop(L, 1);
        return value;
    }

    int countLog(const std::string& text) const {
        int n = 0;
        for (const auto& e : log.entries())
            n += e.text.find(text) != std::string::npos;
        return n;
    }

    // Steps frames of `dt` until `done` holds (false when it never did).
    bool stepUntil(const std::function<bool()>& done, double dt = 1.0 / 30) {
        for (int i = 0; i < 3000; ++i) {
            if (done()) return true;
            engine->step(dt);
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        return done();
    }

    ResServer server;
    fern::test::LogCapture log;
    fern::test::TempDir app;
    std::unique_ptr<Engine> engine;
    lua::LuaState lua;
    lua_State* L = lua.get();
    RM* manager = nullptr;
};

}  // namespace fern::host::test
