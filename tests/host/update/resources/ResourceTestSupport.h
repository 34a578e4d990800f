/*
 * Gives the resource tests a complete small world: an engine on a temporary folder, a loopback
 * file server, a resource manager and a Lua state. A test builds a manifest with makeConfig and
 * addFile, which keep node, server and disk in agreement, then hands it to the manager and steps
 * frames until the state it waits for is reached. Faults are laid over published answers, so a
 * file must be published before it can be corrupted or cut. Settings, preferences and the debug
 * flag outlive a single test, so they are reset around each one.
 */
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
#include "support/MisbehavingServer.h"
#include "support/TempDir.h"

namespace fern::host::test {

using Update_1_2::FilesConfig;

// The static resource server on a loopback port: "/assets/<name>_<hash>" answers with the file's bytes, or
// with what the test asked for that file (a status, other bytes, a connection cut half way).
class ResServer {
public:
    enum class Fault { None, Status500, Status404, Corrupt, Cut };

    std::string rootUrl() const { return server_.baseUrl(); }
    void publish(const std::string& serverName, std::string bytes) {
        server_.set("/assets/" + serverName, {200, std::move(bytes)});
    }
    // The next `times` requests of the file fail this way.
    void fail(const std::string& serverName, Fault fault, int times = 1) {
        // The published answer is copied, so a fault changes the copy and later requests get the
        // real bytes again. A name never published starts from a default answer.
        const fern::test::MisbehavingServer::Answer* published = server_.find("/assets/" + serverName);
        fern::test::MisbehavingServer::Answer answer = published ? *published : fern::test::MisbehavingServer::Answer{};
        switch (fault) {
            case Fault::Status500:
                answer = {500, "oops"};
                break;
            case Fault::Status404:
                answer = {404, ""};
                break;
            case Fault::Corrupt:
                // Flipping bits in the first byte keeps the length right, so a size check passes
                // and only a check of the contents can notice. For example 0x61 becomes 0x3b.
                if (!answer.body.empty()) answer.body[0] = static_cast<char>(answer.body[0] ^ 0x5a);
                break;
            case Fault::Cut:
                answer.cut = true;
                break;
            case Fault::None:
                break;
        }
        server_.setFor("/assets/" + serverName, std::move(answer), times);
    }
    // The files asked for, in order.
    std::vector<std::string> order() const {
        std::vector<std::string> names;
        // The prefix "/assets/" is 8 characters long, so "/assets/a.ab_12" is listed as "a.ab_12".
        // Repeated requests appear again, which lets tests count retries.
        for (const std::string& path : server_.order())
            if (path.starts_with("/assets/")) names.push_back(path.substr(8));
        return names;
    }
    fern::test::MisbehavingServer& raw() { return server_; }

private:
    fern::test::MisbehavingServer server_;
};

// Builds a bundle holding one text asset. Texts that differ give bundles that differ, so each file
// in a test gets its own hash.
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
        // Reading the settings must follow the reset above and come before the manager is created,
        // so that it starts with this server's address.
        GameConfig::ReadSettings(engine->settings());  // as the game manager does when it starts
        Prefs::shared().deleteAll();
        lua::registerEngineBindings(L);
        // Both sets of bindings must be registered before any script touches the manager.
        bindResourceManager(L);
        manager = SceneObject::create("GameManager")->addComponent<RM>();
        lua.doString(
            "calls = {} function listener(n, c, f) calls[#calls + 1] = n .. ',' .. c .. ',' .. tostring(f) "
            "end");
    }
    void TearDown() override {
        // Background writes still target the temporary folder, so they finish before anything is
        // taken down. The engine then goes before the Lua state, so that scene objects holding Lua
        // references can release them while it is open.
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
        // The text names its file, so a test can tell which bundle it opened: hero.ab holds
        // "content of hero.ab".
        std::string bytes = bundleBytes("readme", "content of " + fileName);
        auto node = std::make_shared<FilesConfig::FileNode>();
        node->fileName = fileName;
        node->hash = UGFileUtil::MD5EncryptString(bytes, false);
        node->size = static_cast<std::int64_t>(bytes.size());
        node->requireType = requireType;
        node->position = static_cast<std::uint8_t>(where);
        node->property = property;
        EXPECT_TRUE(config.addFile(node));
        // The server name contains the hash, so publishing has to wait until the hash is set.
        server.publish(node->HashFileName(), bytes);
        const std::filesystem::path folder = where == 0 ? inApp() : writable();
        // Names such as "ui/panel.ab" need their subfolder first. For `where` 2 the writable
        // folder is created too, but no file is put in it.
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

    // Each entry reads "name,code,done", such as "pack_1,0,false", in the order the listener was
    // called. Lua arrays start at 1, hence the loop bounds.
    std::vector<std::string> calls() {
        std::vector<std::string> out;
        const int n = eval<int>("#calls");
        for (int i = 1; i <= n; ++i)
            out.push_back(eval<std::string>("calls[" + std::to_string(i) + "]"));
        return out;
    }
    lua::LuaFunctionRef listener() {
        lua_getglobal(L, "listener");
        // The reference keeps the function alive by itself, so the stack copy is popped to leave
        // the stack as it was.
        lua::LuaFunctionRef ref(L, -1);
        lua_pop(L, 1);
        return ref;
    }
    // Evaluates an expression, not a statement, by storing it in the global __result. T should own
    // its data, as std::string does, because the Lua value is popped before the return.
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
        // Counts entries that contain the text, so an entry with two matches still adds one.
        for (const auto& e : log.entries())
            n += e.text.find(text) != std::string::npos;
        return n;
    }

    // Steps frames of `dt` until `done` holds (false when it never did).
    bool stepUntil(const std::function<bool()>& done, double dt = 1.0 / 30) {
        // At most 3000 frames, about 100 seconds of game time at the default step but at least 3
        // real seconds. The short sleep gives server and writer threads time to work, and the last
        // check covers the final frame.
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
    // Initialised from lua, so it has to stay declared after it.
    lua_State* L = lua.get();
    RM* manager = nullptr;
};

}  // namespace fern::host::test
