#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>

#include "engine/android/JavaBridge.h"
#include "engine/android/JavaMessageDelivery.h"
#include "engine/core/Engine.h"
#include "engine/core/Settings.h"
#include "engine/lua/EngineBindings.h"
#include "engine/sdk/SdkSimulators.h"
#include "host/HostBindings.h"
#include "host/platform/AnalyticsBridges.h"
#include "host/platform/FBSDK.h"
#include "host/platform/OrvBridge.h"
#include "support/LogCapture.h"
#include "support/LuaChunks.h"
#include "support/TempDir.h"

namespace fern::host::test {

// A real engine stepped frame by frame, the simulated SDKs and the Java message delivery as the desktop host
// wires them, and a Lua state with every binding. Scripts write down what they hear with record(...), which
// keeps "<frame>:<arguments joined by ','>".
class PlatformTest : public lua::test::LuaTest {
protected:
    // Settings for the simulators, before SetUp.
    Settings settings;

    void SetUp() override {
        std::filesystem::create_directories(app / "Data");
        engine = std::make_unique<Engine>(app.path());
        delivery = std::make_unique<JavaMessageDelivery>();
        sdk = std::make_unique<SdkSimulators>(settings);
        lua::registerEngineBindings(L);
        registerHostBindings(L);
        run(R"(
            calls = {}
            function record(...)
                local t = {}
                for i = 1, select("#", ...) do t[i] = tostring((select(i, ...))) end
                calls[#calls + 1] = Time.frameCount .. ":" .. table.concat(t, ",")
            end
        )");
    }
    void TearDown() override {
        OrvBridge::reset();
        FBSDK::reset();
        IDFAManager::node().UnRegistHandle();
        sdk.reset();
        delivery.reset();
        // Android messages still on their way belong to this test only.
        JavaBridge::current().setMessageSink([](const std::string&, const std::string&, const std::string&) {});
        JavaBridge::current().dispatchMessages();
        JavaBridge::current().setMessageSink(nullptr);
        engine.reset();
        lua.close();
    }

    void step(int frames = 1) {
        for (int i = 0; i < frames; ++i) engine->step(0.02);
    }
    int frame() const { return engine->time().frameCount(); }
    // What record(...) collected, joined with ' | ', and forgotten.
    std::string take() {
        std::string out = eval<std::string>("table.concat(calls, ' | ')");
        run("calls = {}");
        return out;
    }
    // "<frame + offset>:" for expectations.
    std::string at(int offset) const { return std::to_string(frame() + offset) + ":"; }

    fern::test::LogCapture log;
    fern::test::TempDir app;
    std::unique_ptr<Engine> engine;
    std::unique_ptr<JavaMessageDelivery> delivery;
    std::unique_ptr<SdkSimulators> sdk;
};

}  // namespace fern::host::test
