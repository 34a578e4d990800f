/*
 * Sets up a temporary application folder with Lua scripts laid out for a chosen source, then an
 * engine with a LuaManager on a scene object. A test calls place, then boot with the matching
 * source, and starts Lua itself, which leaves room to change files or settings in between. The
 * configuration fields and the bundle switch are static and outlive an engine, so boot sets them
 * afresh and TearDown puts them back.
 */
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <sstream>
#include <string>

#include "engine/assets/AssetBundleWriter.h"
#include "engine/core/Engine.h"
#include "engine/core/SceneObject.h"
#include "engine/lua/Stack.h"
#include "host/core/GameConfig.h"
#include "host/boot/LuaManager.h"
#include "host/core/ScriptBundle.h"
#include "native/Wicket.h"
#include "support/LogCapture.h"
#include "support/TempDir.h"

namespace fern::host::test {

// Used by place to encipher the bundle and by boot as the xxtea_key setting, so both sides agree
// unless a test overrides the setting.
inline constexpr const char* kKey = "fern-key01";

// Loose and Edit are plain .lua files in different folders; the two bundle kinds share one file
// path and differ only in its bytes.
enum class Source { Loose, Bundle, EncipheredBundle, Edit };

// The names also serve as suffixes of parameterised tests, so they must stay distinct and made of
// letters, digits or underscores.
inline const char* nameOf(Source s) {
    switch (s) {
        case Source::Loose:
            return "Loose";
        case Source::Bundle:
            return "Bundle";
        case Source::EncipheredBundle:
            return "EncipheredBundle";
        case Source::Edit:
            return "Edit";
    }
    return "?";
}

// An application folder with scripts in one of the places LuaManager reads them from, a real engine and a
// scene object that carries LuaManager.
class LuaManagerTest : public ::testing::Test {
protected:
    using Scripts = std::map<std::string, std::string>;

    // The engine goes first, while the static settings still hold this test's values; the resets
    // then keep those values out of the next test.
    void TearDown() override {
        engine.reset();
        LuaManager::LuaUseAB = true;
        GameConfig::resetFields();
        native::resetEngineForTests();
    }

    // The runtime's start-up files from the demo, plus the given scripts.
    static Scripts withRuntime(Scripts scripts) {
        // An entry the caller gave under one of these three Runtime names is overwritten by the
        // demo's text.
        for (const char* name : {"Main", "Event", "Routine"}) {
            std::ifstream in(std::filesystem::path(FERN_SOURCE_DIR) / "demo/GameScripts/Runtime" /
                             (std::string(name) + ".lua"));
            std::stringstream text;
            text << in.rdbuf();
            scripts["Runtime/" + std::string(name)] = text.str();
        }
        return scripts;
    }

    // Script names are paths without extension: "a/b" becomes WritablePath/GameScripts/a/b.lua for
    // Loose. A second call adds to or overwrites loose files and does not clear the earlier ones.
    void place(Source source, const Scripts& scripts) {
        std::filesystem::create_directories(app / "Data");
        std::filesystem::create_directories(app / "WritablePath");
        if (source == Source::Loose || source == Source::Edit) {
            std::string folder = source == Source::Loose ? "WritablePath/GameScripts/" : "GameScripts/";
            for (const auto& [name, text] : scripts)
                app.write(folder + name + ".lua", text);
            return;
        }
        AssetBundleWriter writer;
        // A failed ASSERT leaves only place, not the calling test, and it compiles only because
        // place returns void.
        for (const auto& [name, text] : scripts)
            ASSERT_TRUE(writer.add("Assets/GameScripts/" + name + ".lua.bytes", AssetType::Bytes, text));
        std::vector<uint8_t> bytes = writer.toBytes();
        if (source == Source::EncipheredBundle) bytes = ScriptBundle::Encipher(bytes, Xxtea::FitKey(kKey));
        writeFile("WritablePath/gamescripts.ab", bytes);
    }

    void writeFile(const std::string& relative, const std::vector<uint8_t>& bytes) {
        // The stream is a temporary, so the file is flushed and closed by the end of this
        // statement and can be read at once.
        std::ofstream(app / relative, std::ios::binary)
            .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    }

    void boot(Source source, Settings::Values extra = {}) {
        Settings::Values values{{"xxtea_key", kKey}, {"edit_resources", source == Source::Edit ? "1" : "0"}};
        // The extra values come last and so win over the defaults above.
        for (auto& [k, v] : extra)
            values[k] = v;
        std::filesystem::create_directories(app / "Data");
        // The new engine is built before the assignment destroys an old one, so a test that boots
        // twice resets the engine first.
        engine = std::make_unique<Engine>(app.path(), Settings(values));
        // This undoes changes to the fields, so a test that sets one, such as LuaEncodeEnabled,
        // has to do it after boot.
        GameConfig::resetFields();
        LuaManager::LuaUseAB = source == Source::Bundle || source == Source::EncipheredBundle;
        owner = SceneObject::create("GameManager");
        manager = owner->addComponent<LuaManager>();
    }

    // A global of the manager's state, read as T.
    template <class T>
    T global(const char* name) {
        // One push and one pop keep the Lua stack level. The value is popped before it is
        // returned, so T must own its data, as std::string does.
        lua_State* L = manager->luaState();
        lua_getglobal(L, name);
        T value = lua::Stack<T>::get(L, -1);
        lua_pop(L, 1);
        return value;
    }

    // Counts log entries, not occurrences: an entry that holds the text twice still counts once.
    size_t logCount(const std::string& text) const {
        size_t n = 0;
        for (const auto& e : log.entries())
            if (e.text.find(text) != std::string::npos) ++n;
        return n;
    }

    fern::test::LogCapture log;
    fern::test::TempDir app;
    std::unique_ptr<Engine> engine;
    // Neither pointer owns its object; both are stale once the engine is reset.
    SceneObject* owner = nullptr;
    LuaManager* manager = nullptr;
};

}  // namespace fern::host::test
