/*
 * Builds, feeds and tears down the Lua state that runs the game's scripts. StartLua asks
 * s_scriptSource where the scripts live, opens the native modules and bindings, points the loader
 * at a bundle or a folder, then runs the main script and adds the per-frame driver. The profiler
 * methods share one registry reference, with LUA_NOREF meaning detached. Destroy is reached from
 * both application quit and component destruction, so it must tolerate a second call. m_luaLoader
 * belongs to m_luaState and must not be used after it closes.
 */
#include "host/boot/LuaManager.h"

#include <fstream>
#include <iterator>

#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/SceneObject.h"
#include "engine/lua/EngineBindings.h"
#include "engine/lua/LuaError.h"
#include "host/HostBindings.h"
#include "host/boot/BootBindings.h"
#include "host/core/AndroidInterface.h"
#include "host/core/GameConfig.h"
#include "host/core/LuaProfiler.h"
#include "host/core/ScriptBundle.h"
#include "host/core/Xxtea.h"
#include "host/update/AesCbc.h"
#include "host/update/Crypto.h"
#include "host/update/UGFileUtil.h"
#include "native/ModuleOpeners.h"
#include "native/Wicket.h"

namespace fern::host {

bool LuaManager::LuaUseAB = true;
std::function<LuaManager::ScriptSource()> LuaManager::s_scriptSource = &LuaManager::ScriptSourceFromEngine;

// Without an engine the defaults come back: no edit resources, no deciphering and empty paths.
LuaManager::ScriptSource LuaManager::ScriptSourceFromEngine() {
    ScriptSource source;
    if (!Engine::current()) return source;
    source.useEditResource = GameConfig::UseEditResouce();
    source.luaEncodeEnabled = GameConfig::fields().LuaEncodeEnabled;
    source.writableResourceFolder = UGFileUtil::ResPath_OutApp();
    source.luaPath = UGFileUtil::LuaPath();
    source.editLuaPath = UGFileUtil::EditLuaPath();
    // A file that does not decipher is refused (the loader then reports it as missing) rather than run as
    // garbage.
    if (source.luaEncodeEnabled) {
        source.decodeLuaFile = [](const std::filesystem::path& file,
                                  std::string) -> std::optional<std::string> {
            try {
                return Crypto::AESDecodeLuaFile(file.string());
            } catch (const CipherError& e) {
                Log::error("LuaManager: cannot decipher " + file.string() + ": " + e.what());
                return std::nullopt;
            }
        };
    }
    return source;
}

LuaManager::~LuaManager() = default;

// A set m_luaLoader marks the host as started, so a second call does nothing. A script error
// leaves as an exception, which GameManager::OnResourceReady catches and logs.
void LuaManager::StartLua() {
    if (m_luaLoader) return;
    ScriptSource source = s_scriptSource ? s_scriptSource() : ScriptSource{};

    m_luaState = std::make_unique<lua::LuaState>();
    m_luaLoader = &m_luaState->loader();
    lua_State* L = m_luaState->get();

    OpenNativeModules(L);
    // Drops whatever the module openers left on the stack, so binding starts from an empty one.
    lua_settop(L, 0);

    RegisterBindings(L);
    LuaProfiler::Preload(L);

    // Edit resources beat LuaUseAB: with useEditResource set, loose files come from editLuaPath
    // whatever the flag says. Otherwise LuaUseAB true means the bundle and false means luaPath.
    bool bundleMode = source.useEditResource ? false : LuaUseAB;
    m_luaLoader->setBundleMode(bundleMode);
    if (source.useEditResource)
        m_luaLoader->addSearchFolder(source.editLuaPath);
    else if (!LuaUseAB)
        m_luaLoader->addSearchFolder(source.luaPath);
    if (source.luaEncodeEnabled && source.decodeLuaFile) m_luaLoader->setDecoder(source.decodeLuaFile);
    if (bundleMode) RegisterScriptBundle(source);

    m_luaState->start();
    BindJavaSide();

    Log::info("-------------_initPlatform");
    m_luaState->doString("__ANDROID = 1", "__ANDROID = 1");
    Log::info("-------------__ANDROID = 1");

    native::startEngine(L, "", "");
    // The driver is added only after the main script returns; if the script throws, no driver is
    // added.
    DoFile(kMainScript);
    StartLooper();
}

void LuaManager::OpenNativeModules(lua_State* L) {
    native::openScriptHostModules(L);
}

void LuaManager::RegisterBindings(lua_State* L) {
    lua::registerEngineBindings(L);
    registerHostBindings(L);
    registerBootBindings(L);
}

void LuaManager::RegisterScriptBundle(const ScriptSource& source) {
    std::filesystem::path file = source.writableResourceFolder / kBundleFile;
    std::error_code ec;
    if (!std::filesystem::is_regular_file(file, ec)) return;
    std::ifstream in(file, std::ios::binary);
    // The extra parentheses around the first iterator keep this from being parsed as a function
    // declaration.
    std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    if (!in.good() && !in.eof()) {
        Log::error("LuaManager: cannot read " + file.string());
        return;
    }
    std::string key = Engine::setting("xxtea_key");
    // This test has to come before Open, which takes the bytes by move.
    if (ScriptBundle::IsEnciphered(bytes) && key.empty())
        Log::error("LuaManager: the script bundle is enciphered but the setting xxtea_key is empty");

    ScriptBundle::Opened opened = ScriptBundle::Open(std::move(bytes), Xxtea::FitKey(key));
    Log::info(std::string("encrypted = ") + (opened.enciphered ? "True" : "False"));
    if (opened.enciphered)
        Log::info("gamescript.ab decrypt millisec: " + std::to_string(opened.decryptMilliseconds));
    if (!opened.bundle) {
        Log::error("LuaManager: script bundle " + file.string() + " not loaded: " + opened.error);
        return;
    }
    m_luaLoader->addSearchBundle(kScriptFolder, kBundlePrefix, std::move(opened.bundle));
}

void LuaManager::BindJavaSide() {
    Engine* engine = Engine::current();
    bool android = engine && engine->application().platform() == Platform::Android;
    // AndroidInterface makes the calls and releases every handle it takes on the way.
    if (!android || !AndroidInterface::initNativeAndroidContext()) {
        Log::info("LuaManager: no Java side here; the Java binding is skipped");
        return;
    }
    // Going through intptr_t fits both 32-bit and 64-bit pointers before the value is widened to
    // 64 bits.
    AndroidInterface::setLuaState(static_cast<int64_t>(reinterpret_cast<intptr_t>(luaState())));
    // The probe needs the LuaJava bridge's script side; a state without it would only fail here.
    lua_State* L = luaState();
    lua_getglobal(L, "luajava");
    bool bound = lua_istable(L, -1);
    lua_pop(L, 1);
    if (!bound) {
        Log::info("LuaManager: luajava is not bound in this state; the LuaJava probe is skipped");
        return;
    }
    m_luaState->doString("local testJava = luajava.bindClass(\"test.LuaJava\")\n testJava:test()\n",
                         "LuaState");
}

void LuaManager::StartLooper() {
    SceneObject* owner = sceneObject();
    if (!owner) {
        Log::error("LuaManager: not on a scene object; scripts get no per-frame driver");
        return;
    }
    lua::LuaLooper* looper = owner->addComponent<lua::LuaLooper>();
    looper->setState(*m_luaState);
    // Hot reload serves script authors working on loose files; shipped games read scripts from bundles.
    if (!m_luaState->loader().bundleMode() && Engine::setting("watch_scripts") == "1") looper->watchScripts(*m_luaState);
    m_luaLoop = looper;
}

void LuaManager::DoFile(const std::string& filename) {
    if (!m_luaState) {
        Log::error("LuaManager.DoFile(" + filename + "): the script host has not started");
        return;
    }
    m_luaState->doFile(filename);
}

// Does nothing before StartLua or after Destroy, so GameManager::ClearMemory can call it during
// the boot.
void LuaManager::LuaGC() {
    if (m_luaState && m_luaState->isAlive()) m_luaState->collectGarbage();
}

// Loads the profiler module through require and keeps it in the registry. After require the stack
// holds module; a copy is pushed and luaL_ref pops it, leaving module; lua_getfield gives module,
// start; lua_insert turns that into start, module, so the call is start(module) with one argument
// and no result. A second attach returns at the LUA_NOREF test.
void LuaManager::AttachProfiler() {
    lua_State* L = luaState();
    if (!L || profiler != LUA_NOREF) return;
    lua_getglobal(L, "require");
    lua_pushstring(L, LuaProfiler::kModuleName);
    lua::protectedCall(L, 1, 1);
    if (!lua_istable(L, -1)) {
        lua_pop(L, 1);
        Log::error("LuaManager: the profiler module is not a table");
        return;
    }
    lua_pushvalue(L, -1);
    profiler = luaL_ref(L, LUA_REGISTRYINDEX);
    lua_getfield(L, -1, "start");
    lua_insert(L, -2);
    lua::protectedCall(L, 1, 0);
}

void LuaManager::PrintProfiler() {
    lua_State* L = luaState();
    if (!L || profiler == LUA_NOREF) return;
    lua_rawgeti(L, LUA_REGISTRYINDEX, profiler);
    lua_getfield(L, -1, "print");
    lua_insert(L, -2);
    lua::protectedCall(L, 1, 0);
}

void LuaManager::DetachProfiler() {
    lua_State* L = luaState();
    if (!L || profiler == LUA_NOREF) return;
    lua_rawgeti(L, LUA_REGISTRYINDEX, profiler);
    lua_getfield(L, -1, "stop");
    lua_insert(L, -2);
    // The reference is given up before stop runs, so a failing stop still leaves the profiler
    // detached. The module stays reachable meanwhile because it is on the stack as the argument.
    luaL_unref(L, LUA_REGISTRYINDEX, profiler);
    profiler = LUA_NOREF;
    try {
        lua::protectedCall(L, 1, 0);
    } catch (const lua::LuaError& e) {
        Log::error("LuaManager: profiler stop failed: " + e.message());
    }
    LuaProfiler::Clear(L);
}

// Order matters: scripts get OnApplicationQuit while the state is still whole, the profiler is
// detached while luaState() still works, and the loader and looper are let go before the state
// closes. When quit is followed by onDestroy, the second call finds m_luaState null and returns.
void LuaManager::Destroy() {
    if (!m_luaState) return;
    // A failing OnApplicationQuit must not keep the state alive: a second shutdown moment would call it
    // again.
    try {
        m_luaState->callGlobal("OnApplicationQuit");
    } catch (const lua::LuaError& e) {
        Log::exception("LuaManager: OnApplicationQuit failed: " + e.message(), e.traceback());
    }
    DetachProfiler();
    // From here luaState() returns null and a nested Destroy returns at once, while the local
    // keeps the state open until the close below.
    std::unique_ptr<lua::LuaState> state = std::move(m_luaState);
    if (m_luaLoader) {
        m_luaLoader->dispose();
        m_luaLoader = nullptr;
    }
    if (lua::LuaLooper* looper = m_luaLoop.get())
        if (Engine* engine = Engine::current()) engine->world().destroy(looper);
    m_luaLoop = nullptr;
    state->close();
}

void LuaManager::onApplicationPause(bool paused) {
    if (!m_luaState) return;
    Log::info(std::string("OnApplicationPause:") + (paused ? "True" : "False"));
    m_luaState->callGlobal("OnApplicationPause", paused);
}

void LuaManager::onApplicationQuit() {
    Destroy();
}

void LuaManager::onDestroy() {
    Destroy();
}

}  // namespace fern::host
