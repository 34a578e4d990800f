#pragma once

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/SceneObject.h"
#include "support/LogCapture.h"
#include "support/TempDir.h"

namespace fern::test {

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
