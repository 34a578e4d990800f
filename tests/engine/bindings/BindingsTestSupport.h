#pragma once

#include <gtest/gtest.h>
#include <unistd.h>

#include <atomic>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/ComponentRegistry.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/lua/Class.h"
#include "engine/lua/EngineBindings.h"
#include "engine/lua/LuaState.h"
#include "engine/math/Vector3.h"

namespace fern::lua::test {

// A fresh application folder under the build's test-tmp directory, removed afterwards.
class AppDir {
public:
    AppDir() {
        static std::atomic<int> counter{0};
        const char* base = std::getenv("FERN_TEST_TMP");
        std::filesystem::path root = base ? base : std::filesystem::temp_directory_path();
        path_ = root / ("bindings-" + std::to_string(::getpid()) + "-" + std::to_string(counter++));
        std::filesystem::remove_all(path_);
        std::filesystem::create_directories(path_ / "Data");
    }
    ~AppDir() {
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

// Log entries written while alive, kept off standard error.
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
    bool contains(LogLevel level, const std::string& text) const {
        for (const auto& e : entries)
            if (e.level == level && e.text.find(text) != std::string::npos) return true;
        return false;
    }
    std::vector<LogEntry> entries;

private:
    int id_;
};

// A script-visible component of the tests' own, registered and bound like a game's class.
class Spinner : public Component {
public:
    FERN_OBJECT(Spinner, Component)
    float speed = 1.0f;
};

inline void registerSpinner(lua_State* L) {
    ComponentRegistry::add<Spinner>("Test.Spinner").field("speed", &Spinner::speed);
    Class<Spinner>(L, "Test.Spinner").base<Component>().field("speed", &Spinner::speed);
}

// A real engine on a temporary application folder and a Lua state with the engine's script API. Tests
// write the folder's files in prepare(), step frames with exact deltas and run Lua chunks.
class BindingsTest : public ::testing::Test {
protected:
    void SetUp() override {
        prepare(app);
        engine = std::make_unique<Engine>(app.path(), settings());
        registerEngineBindings(L);
        registerSpinner(L);
        // The class a value crossed as, from its tostring ("name (Class)").
        run("function classOf(v) return (tostring(v):match('%((%w+)%)$')) end");
    }
    void TearDown() override { engine.reset(); }

    virtual void prepare(const AppDir&) {}
    virtual Settings settings() const { return {}; }

    void run(const std::string& code) { lua.doString(code, "=test"); }
    void step(double dt = 0.1) { engine->step(dt); }

    template <class T>
    T eval(const std::string& expression) {
        run("__result = " + expression);
        lua_getglobal(L, "__result");
        T value = Stack<T>::get(L, -1);
        lua_pop(L, 1);
        return value;
    }

    // The message of the error the code raises ("" when it runs fine).
    std::string errorOf(const std::string& code) {
        try {
            run(code);
        } catch (const LuaError& e) {
            return e.message();
        }
        return "";
    }

    LogCapture log;
    AppDir app;
    LuaState lua;
    lua_State* L = lua.get();
    std::unique_ptr<Engine> engine;
};

inline void expectNear(const Vector3& actual, const Vector3& expected, const std::string& what) {
    EXPECT_NEAR(actual.x, expected.x, 1e-4f) << what;
    EXPECT_NEAR(actual.y, expected.y, 1e-4f) << what;
    EXPECT_NEAR(actual.z, expected.z, 1e-4f) << what;
}

}  // namespace fern::lua::test
