#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>

#include "engine/android/JavaBridge.h"
#include "engine/android/ScriptedJavaBridge.h"
#include "engine/core/Engine.h"
#include "engine/io/Prefs.h"
#include "host/core/DeviceManager.h"
#include "host/core/GameConfig.h"
#include "support/LogCapture.h"
#include "support/TempDir.h"

namespace fern::host::test {

// A fresh run of the host: an engine on a temporary application folder with the given settings, an empty
// persistent store, the configuration statics and device caches at their start values, and the desktop Java
// bridge unless a test installs a scripted one with android().
class ConfigTest : public ::testing::Test {
protected:
    void TearDown() override {
        if (previousBridge_) JavaBridge::setCurrent(previousBridge_);
        engine.reset();
        Prefs::shared().deleteAll();
        GameConfig::resetFields();
        DeviceManager::resetCache();
    }

    // Settings every run has (the build's values), with `extra` on top.
    void boot(Settings::Values extra = {}) {
        Settings::Values values{{"server_url", "http://game.example:8090/"},
                                {"local_server_url", "http://test.example:8080"},
                                {"res_url", "http://res.example/res_v1.2/"},
                                {"desktop_package", "com.fern.desktop"},
                                {"bundle_identifier", "com.fern.phone"},
                                {"app_version", "1.2.3"},
                                {"game_key", "0123456789abcdef0123456789abcdef"},
                                {"protocol_key", "Ab1!Cd2@Ef3#Gh4$"},
                                {"channel", "desktopchannel"}};
        for (auto& [k, v] : extra)
            values[k] = v;
        std::filesystem::create_directories(app / "Data");
        Prefs::shared().deleteAll();
        GameConfig::resetFields();
        DeviceManager::resetCache();
        engine = std::make_unique<Engine>(app.path(), Settings(values));
        GameConfig::ReadSettings(engine->settings());  // as the game manager does when it starts
    }

    // Installs a scripted Android side for the rest of the test.
    ScriptedJavaBridge& android() {
        auto bridge = std::make_shared<ScriptedJavaBridge>();
        auto previous = JavaBridge::setCurrent(bridge);
        if (!previousBridge_) previousBridge_ = previous;
        return *bridge;
    }

    fern::test::LogCapture log;
    fern::test::TempDir app;
    std::unique_ptr<Engine> engine;

private:
    std::shared_ptr<JavaBridge> previousBridge_;
};

}  // namespace fern::host::test
