#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>

#include "CrashLogServer.h"
#include "engine/android/JavaBridge.h"
#include "engine/android/ScriptedJavaBridge.h"
#include "engine/core/Engine.h"
#include "engine/core/FrameHooks.h"
#include "engine/io/CurlMulti.h"
#include "host/bridge/CatchException.h"
#include "support/LogCapture.h"
#include "support/TempDir.h"

namespace fern::host::test {

// The two scripts of the crash-log server.
inline constexpr const char* kBatch = "logservice.php";
inline constexpr const char* kCrash = "crashreport.php";

// An engine whose crash-log server is a loopback CrashLogServer, with fixed device facts and a pinned wall
// clock (kNow, moved only by the test). Game time moves in steps of kStep seconds; after each step the
// transfers in flight are let finish before time moves on, so every upload ends in the frame it would end
// in on a fast network.
class ReportingTest : public ::testing::Test {
protected:
    static constexpr std::int64_t kNow = 1700000000123;  // 2023-11-14 22:13:20.123 UTC
    static constexpr double kStep = 0.5;

    void SetUp() override {
        CatchException::setClock([this] { return now; });
        CatchException::packageName.clear();
    }

    void TearDown() override {
        engine.reset();
        if (previousBridge_) JavaBridge::setCurrent(previousBridge_);
        CatchException::setClock({});
        CatchException::setMessageShower({});
        CatchException::packageName.clear();
    }

    // Settings every run has, with `extra` on top.
    void boot(Settings::Values extra = {}) {
        Settings::Values values{{"crash_log_url", server.baseUrl()},
                                {"bundle_identifier", "com.fern.game"},
                                {"processor_type", "ARM64 FP ASIMD"},
                                {"system_language", "English"},
                                {"device_id", "device-42"},
                                {"app_version", "2.3.4"},
                                {"operating_system", "Android OS 13 / API-33"},
                                {"device_model", "Pixel 7"}};
        for (auto& [k, v] : extra)
            values[k] = v;
        std::filesystem::create_directories(app / "Data");
        engine = std::make_unique<Engine>(app.path(), Settings(values));
        engine->time().setMaximumDeltaTime(1.0f);
    }

    // Boots and creates the reporter; its first frame (start) runs with the first step.
    CatchException* reporter(Settings::Values extra = {}) {
        boot(std::move(extra));
        CatchException* r = CatchException::Instance();
        EXPECT_NE(r, nullptr);
        return r;
    }

    // Moves the transfers in flight along, without moving game time, until `done` holds. The bound only
    // keeps a broken build from hanging the suite.
    template <class F>
    bool pumpUntil(F done) {
        for (int i = 0; i < 10000 && !done(); ++i) {
            FrameHooks::runAll();
            CurlMulti::shared().wait(1);
        }
        return done();
    }
    // Lets the transfers in flight finish without moving game time.
    void settle() {
        pumpUntil([] { return CurlMulti::shared().idle(); });
    }

    void step(bool settleNetwork = true) {
        engine->step(kStep);
        if (settleNetwork) settle();
    }

    // Steps until `seconds` of game time have passed.
    void advance(double seconds, bool settleNetwork = true) {
        double end = engine->time().exactTime() + seconds;
        while (engine->time().exactTime() < end - 1e-9)
            step(settleNetwork);
    }

    // Steps until the server has received `n` uploads (at most `limit` seconds); the game time then.
    double advanceUntilUploads(std::size_t n, double limit = 120.0) {
        double end = engine->time().exactTime() + limit;
        while (server.count() < n && engine->time().exactTime() < end)
            step();
        return engine->time().exactTime();
    }

    // Installs a scripted Android side for the rest of the test.
    ScriptedJavaBridge& android() {
        auto bridge = std::make_shared<ScriptedJavaBridge>();
        auto previous = JavaBridge::setCurrent(bridge);
        if (!previousBridge_) previousBridge_ = previous;
        return *bridge;
    }

    double time() const { return engine->time().exactTime(); }

    std::int64_t now = kNow;
    fern::test::LogCapture log;
    fern::test::TempDir app;
    CrashLogServer server;
    std::unique_ptr<Engine> engine;

private:
    std::shared_ptr<JavaBridge> previousBridge_;
};

}  // namespace fern::host::test
