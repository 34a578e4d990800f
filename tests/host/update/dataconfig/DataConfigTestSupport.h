#pragma once

#include <gtest/gtest.h>
#include <httplib.h>

#include <chrono>
#include <condition_variable>
#include <filesystem>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <thread>

#include "engine/core/Component.h"
#include "engine/core/Engine.h"
#include "engine/core/SceneObject.h"
#include "engine/io/Files.h"
#include "engine/io/Prefs.h"
#include "host/core/DeviceManager.h"
#include "host/core/GameConfig.h"
#include "host/update/DataConfigManager.h"
#include "support/LogCapture.h"
#include "support/LoopbackServer.h"
#include "support/TempDir.h"

namespace fern::host::test {

// The game server's "/config" page on a loopback port. It answers with the set status and body; while held,
// answers wait until the test releases them.
class ConfigServer {
public:
    ConfigServer() {
        server_.Get("/config", [this](const httplib::Request& req, httplib::Response& res) {
            std::unique_lock lock(mutex_);
            ++requests_;
            query_ = req.get_param_value("name");
            changed_.wait(lock, [this] { return !held_ || stopping_; });
            res.status = status_;
            res.set_content(body_, "text/xml");
        });
        server_.serve();
    }
    ~ConfigServer() {
        {
            std::lock_guard lock(mutex_);
            stopping_ = true;
        }
        changed_.notify_all();
        server_.shutdown();
    }

    std::string baseUrl() const { return "http://127.0.0.1:" + std::to_string(server_.port()) + "/"; }
    void answer(int status, std::string body) {
        std::lock_guard lock(mutex_);
        status_ = status;
        body_ = std::move(body);
    }
    void hold(bool held) {
        {
            std::lock_guard lock(mutex_);
            held_ = held;
        }
        changed_.notify_all();
    }
    int requests() const {
        std::lock_guard lock(mutex_);
        return requests_;
    }
    std::string query() const {
        std::lock_guard lock(mutex_);
        return query_;
    }

private:
    fern::test::LoopbackServer server_;
    mutable std::mutex mutex_;
    std::condition_variable changed_;
    int status_ = 200;
    std::string body_;
    std::string query_;
    bool held_ = false;
    bool stopping_ = false;
    int requests_ = 0;
};

// Stands in for the game manager: the component whose routines fetch the documents.
class RoutineOwner : public Component {
public:
    FERN_OBJECT(RoutineOwner, Component)
};

inline std::string switchDoc(const std::string& enable, const std::string& extra = {}) {
    return "<maintenance><shop id=\"1\" name=\"shop\" enable=\"" + enable + "\" " + extra +
           "/></maintenance>";
}

// A fresh run: an engine on a temporary application whose game server is the loopback server, the packed
// default (when given) in the in-app folder, an empty store and a new manager.
class DataConfigTest : public ::testing::Test {
protected:
    void TearDown() override {
        Game::DataConfigManager::DestroyInstance();
        engine.reset();
        Prefs::shared().deleteAll();
        GameConfig::resetFields();
        DeviceManager::resetCache();
    }

    void boot(const std::string& packedDefault, Settings::Values extra = {}) {
        Settings::Values values{
            {"server_url", server.baseUrl()}, {"channel", "googleplay"}, {"app_version", "1.0"}};
        for (auto& [k, v] : extra)
            values[k] = v;
        std::filesystem::create_directories(app.path() / "Data" / "StreamingAssets");
        if (!packedDefault.empty()) {
            ASSERT_TRUE(
                writeFileAtomic(app.path() / "Data/StreamingAssets/local_dataconfig.xml", packedDefault));
        }
        Prefs::shared().deleteAll();
        GameConfig::resetFields();
        DeviceManager::resetCache();
        Game::DataConfigManager::DestroyInstance();
        engine = std::make_unique<Engine>(app.path(), Settings(values));
        GameConfig::ReadSettings(engine->settings());  // as the game manager does when it starts
        owner = SceneObject::create("GameManager")->addComponent<RoutineOwner>();
    }

    // Steps frames until `done` holds (false when it never did within a few seconds).
    bool stepUntil(const std::function<bool()>& done) {
        for (int i = 0; i < 3000; ++i) {
            if (done()) return true;
            engine->step(1.0 / 30);
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        return done();
    }
    // Steps a few frames, for things that must not happen.
    void stepFrames(int n) {
        for (int i = 0; i < n; ++i) {
            engine->step(1.0 / 30);
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }
    }

    Game::DataConfigManager& manager() { return *Game::DataConfigManager::Instance(); }

    ConfigServer server;
    fern::test::LogCapture log;
    fern::test::TempDir app;
    std::unique_ptr<Engine> engine;
    RoutineOwner* owner = nullptr;
};

}  // namespace fern::host::test
