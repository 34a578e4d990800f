#pragma once

#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <string_view>

#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/lua/LuaLooper.h"
#include "engine/lua/LuaState.h"
#include "engine/lua/ScriptLoader.h"

namespace fern::host {

// Owns the application's one Lua state: opens the native modules, binds the host's classes, points the
// script loader at the script bundle or folder, wires the Java side, runs "GameMain" and starts the per-frame
// driver. Forwards pause and quit to the scripts.
class LuaManager : public Component {
public:
    FERN_OBJECT(LuaManager, Component)

    static constexpr const char* kScriptFolder = "GameScripts";
    static constexpr const char* kBundleFile = "gamescripts.ab";
    static constexpr const char* kBundlePrefix = "Assets/GameScripts/";
    static constexpr const char* kMainScript = "GameMain";

    // Where scripts come from. GameConfig and UGFileUtil own these facts; the
    // default asks them (ScriptSourceFromEngine); tests may replace it.
    struct ScriptSource {
        bool useEditResource = false;                  // GameConfig.UseEditResouce
        bool luaEncodeEnabled = false;                 // GameConfig.LuaEncodeEnabled
        std::filesystem::path writableResourceFolder;  // holds gamescripts.ab
        std::filesystem::path luaPath;                 // LuaPath: loose scripts
        std::filesystem::path editLuaPath;             // EditLuaPath
        lua::ScriptLoader::Decoder decodeLuaFile;      // AESDecodeLuaFile, for enciphered loose files
    };
    static std::function<ScriptSource()> s_scriptSource;
    static ScriptSource ScriptSourceFromEngine();

    static bool LuaUseAB;

    ~LuaManager() override;

    lua_State* luaState() const { return m_luaState ? m_luaState->get() : nullptr; }
    bool started() const { return m_luaLoader != nullptr; }

    // Throws LuaError when a script fails (a missing GameMain included), as the runtime raises it.
    void StartLua();
    void DoFile(const std::string& filename);
    void LuaGC();
    void AttachProfiler();
    void PrintProfiler();
    void DetachProfiler();
    virtual void Destroy();

    void onApplicationPause(bool paused) override;
    void onApplicationQuit() override;
    void onDestroy() override;

    lua::LuaLooper* looper() const { return m_luaLoop.get(); }

    // Opens the native modules in the script host's order (cjson and cjson.safe also entered in _LOADED).
    // The script runner (fernhost --exec) builds its state the same way.
    static void OpenNativeModules(lua_State* L);
    // Registers the whole script API: the engine's, the host services' and the boot layer's own.
    static void RegisterBindings(lua_State* L);

private:
    void RegisterScriptBundle(const ScriptSource& source);
    void BindJavaSide();
    void StartLooper();

    std::unique_ptr<lua::LuaState> m_luaState;
    lua::ScriptLoader* m_luaLoader = nullptr;  // the state's own loader while started
    Ref<lua::LuaLooper> m_luaLoop;
    int profiler = LUA_NOREF;  // registry reference to the profiler module while attached
};

}  // namespace fern::host
