#pragma once

#include <gtest/gtest.h>

#include <atomic>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/SceneObject.h"

namespace fern::test {

// A fresh folder under the build's test-tmp directory, removed afterwards.
class TempDir {
public:
    TempDir() {
        static std::atomic<int> counter{0};
        const char* base = std::getenv("FERN_TEST_TMP");
        std::filesystem::path root = base ? base : std::filesystem::temp_directory_path();
        const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
        std::string name = info ? std::string(info->test_suite_name()) + "." + info->name() : "core";
        path_ = root / ("core-" + name + "-" + std::to_string(::getpid()) + "-" + std::to_string(counter++));
        std::filesystem::remove_all(path_);
        std::filesystem::create_directories(path_);
    }
    ~TempDir() {
        std::error_code ec;
        std::filesystem::remove_all(path_, ec);
    }
    const std::filesystem::path& path() const { return path_; }
    void write(const std::string& relative, const std::string& text) const {
        std::filesystem::path file = path_ / relative;
        std::filesystem::create_directories(file.parent_path());
        std::ofstream(file, std::ios::binary) << text;
    }

private:
    std::filesystem::path path_;
};

// Collects log entries while alive, and keeps them off standard error.
class LogCapture {
public:
    LogCapture() {
        Log::setStderr(false);
        id_ = Log::subscribe([this](const LogEntry& e) { entries.push_back(e); });
    }
    ~LogCapture() {
        Log::unsubscribe(id_);
        Log::setStderr(true);
    }
    bool contains(const std::string& text) const {
        for (const auto& e : entries)
            if (e.text.find(text) != std::string::npos) return true;
        return false;
    }
    std::vector<LogEntry> entries;

private:
    int id_;
};

// The order of lifecycle calls across components.
using Journal = std::vector<std::string>;

// Records every lifecycle call as "<label>.<call>"; optional actions run inside the calls.
class Recorder : public Component {
public:
    FERN_OBJECT(Recorder, Component)

    explicit Recorder(std::string label_ = "?") : label(std::move(label_)) {}

    static Journal* journal;
    std::string label;
    std::function<void(Recorder&)> onAwake, onEnableAction, onStart, onUpdate, onLateUpdate, onDisableAction,
        onDestroyAction;

    void awake() override { run("awake", onAwake); }
    void onEnable() override { run("onEnable", onEnableAction); }
    void start() override { run("start", onStart); }
    void fixedUpdate() override { note("fixedUpdate"); }
    void update() override { run("update", onUpdate); }
    void lateUpdate() override { run("lateUpdate", onLateUpdate); }
    void onDisable() override { run("onDisable", onDisableAction); }
    void onDestroy() override { run("onDestroy", onDestroyAction); }
    void onApplicationPause(bool paused) override { note(paused ? "pause" : "resume"); }
    void onApplicationFocus(bool focused) override { note(focused ? "focus" : "blur"); }
    void onApplicationQuit() override { note("quit"); }

    void note(const std::string& what) {
        if (journal) journal->push_back(label + "." + what);
    }

private:
    void run(const char* what, const std::function<void(Recorder&)>& action) {
        note(what);
        // A copy: the action may replace itself.
        if (auto copy = action) copy(*this);
    }
};
inline Journal* Recorder::journal = nullptr;

// An engine on a temporary application folder, with a journal for Recorders.
class EngineTest : public ::testing::Test {
protected:
    EngineTest() { Recorder::journal = &journal; }
    ~EngineTest() override {
        engine.reset();
        Recorder::journal = nullptr;
    }
    void SetUp() override { engine = std::make_unique<Engine>(dir.path(), settings()); }
    virtual Settings settings() const { return {}; }

    // Journal entries without the per-frame phase calls, to check the order of the others.
    Journal without(std::initializer_list<std::string> calls) const {
        Journal out;
        for (const auto& line : journal) {
            bool skip = false;
            for (const auto& c : calls)
                if (line.size() > c.size() && line.compare(line.size() - c.size(), c.size(), c) == 0 &&
                    line[line.size() - c.size() - 1] == '.')
                    skip = true;
            if (!skip) out.push_back(line);
        }
        return out;
    }

    TempDir dir;
    Journal journal;
    std::unique_ptr<Engine> engine;
};

}  // namespace fern::test
