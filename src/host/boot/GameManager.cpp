/*
 * Keeps the single manager object and drives the boot. InitManager loads the configuration and the
 * language, then the language callback shows the loading screen and calls _initManagers, which
 * adds the Lua, resource and device managers. With edit resources the boot goes straight to
 * OnResourceReady, which starts the main script once the resources are initialized; otherwise it
 * loads the update scene. StartScene and OnSceneEnter work as a pair around m_sceneEnterhandle,
 * which holds at most one waiting callback.
 */
#include "host/boot/GameManager.h"

#include <exception>

#include "engine/assets/AssetBundle.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Template.h"
#include "engine/core/World.h"
#include "engine/nav/Pathfinder.h"
#include "host/boot/DebugHelper.h"
#include "host/core/DeviceManager.h"
#include "host/core/GameConfig.h"
#include "host/boot/LuaManager.h"
#include "host/i18n/CxLanguageManager.h"
#include "host/ui/PanelManager.h"
#include "host/update/DataConfigManager.h"
#include "host/boot/GameLoadPanel.h"
#include "host/update/ResourceManager.h"

namespace fern::host {

Ref<GameManager> GameManager::_instance;

// The new component's awake stores itself in _instance, so the static is read again after
// addComponent instead of using the return value.
GameManager* GameManager::Instance() {
    if (_instance.alive()) return _instance.get();
    if (!Engine::current()) {
        Log::error("GameManager.Instance: no engine is running");
        return nullptr;
    }
    SceneObject::create(kObjectName)->addComponent<GameManager>();
    return _instance.alive() ? _instance.get() : nullptr;
}

bool GameManager::Valied() {
    return _instance.alive();
}

std::int32_t GameManager::ScreenWidth() {
    Engine* engine = Engine::current();
    return engine ? engine->screen().width() : 0;
}

std::int32_t GameManager::ScreenHeight() {
    Engine* engine = Engine::current();
    return engine ? engine->screen().height() : 0;
}

std::int32_t GameManager::AppPlatform() {
    Engine* engine = Engine::current();
    return engine ? static_cast<std::int32_t>(engine->application().platform()) : 0;
}

// The first live instance wins: a second one destroys its own scene object and returns before
// touching the settings or the frame rate. The winner's object is kept across scene loads,
// together with the managers added to it later.
void GameManager::awake() {
    if (_instance.alive() && _instance.get() != this) {
        sceneObject()->world().destroy(sceneObject());
        return;
    }
    _instance = this;
    Engine& engine = *Engine::current();
    // The configuration is read once, here, from the settings the run was started with.
    GameConfig::ReadSettings(engine.settings());
    engine.application().setTargetFrameRate(kFrameRate);
    engine.application().setSleepTimeout(kNeverSleep);
    sceneObject()->setName(kObjectName);
    engine.scenes().dontDestroyOnLoad(sceneObject());
}

void GameManager::onDestroy() {
    m_sceneEnterhandle.release();
}

SceneObject* GameManager::LoadPanelObj() const {
    return _loadPanel.alive() ? _loadPanel->sceneObject() : nullptr;
}

// Returns null when the template or the panel cannot be had; the boot ignores the result and goes
// on without a loading screen.
Component* GameManager::LoadPanel() {
    if (_loadPanel.alive()) return _loadPanel.get();
    Engine& engine = *Engine::current();
    std::string error;
    Template* pfb = engine.resources().loadTemplate(kLoadPanelTemplate, &error);
    if (!pfb) {
        Log::error(std::string("GameManager: cannot load the loading screen ") + kLoadPanelTemplate + ": " +
                   error);
        return nullptr;
    }
    Game::PanelManager* panels = Game::PanelManager::Instance();
    SceneObject* shown = panels ? panels->ShowPanel_PFB(pfb, 0, kLoadPanelName) : nullptr;
    if (!shown) {
        Log::error("GameManager: the panel manager did not show the loading screen");
        return nullptr;
    }
    // Its creation step stores it into _loadPanel.
    shown->addComponent<Game::GameLoadPanel>();
    return _loadPanel.get();
}

void GameManager::LoadPanel(Component* panel) {
    _loadPanel = panel;
}

// Can be called again, as the debug starters do: a live configuration and data manager are kept,
// the language load is repeated, and _initManagers returns early once the Lua manager exists.
void GameManager::InitManager() {
    SceneObject* self = sceneObject();
    if (!_gameConfig.alive()) {
        _gameConfig = self->addComponent<GameConfig>();
        _gameConfig->LoadConfig();
    }
    if (!_dataConfigManager) {
        _dataConfigManager = Game::DataConfigManager::Instance();
        if (_dataConfigManager) _dataConfigManager->GetDataConfig(this);
    }
    CxLanguage::CxLanguageManager* language = CxLanguage::CxLanguageManager::Instance();
    if (!language) {
        Log::error("GameManager: no language manager; the boot cannot go on");
        return;
    }
    // The callback holds a Ref and tests it, since the manager may be gone by the time the
    // language load reports back.
    Ref<GameManager> me = this;
    language->LoadLanguage([me](bool) {
        if (!me.alive()) return;
        me->LoadPanel();
        me->_initManagers();
    });
}

void GameManager::_initManagers() {
    if (_luaManager.alive()) return;
    SceneObject* self = sceneObject();
    _luaManager = self->addComponent<LuaManager>();
    _resManager = self->addComponent<Game::ResourceManager>();
    _deviceManager = self->addComponent<DeviceManager>();
    ClearMemory();
    Engine& engine = *Engine::current();
    if (engine.application().isEditor()) DebugHelper::Init();
    // The three components must be added before this branch, because OnResourceReady needs the
    // resource and Lua managers alive.
    if (GameConfig::UseEditResouce()) {
        OnResourceReady();
    } else {
        engine.scenes().loadScene(kUpdateScene);
    }
}

void GameManager::ClearMemory() {
    // The host has no managed heap of its own: the sweep is the engine's unused assets and the Lua heap.
    AssetBundle::unloadUnusedAssets();
    if (_luaManager.alive()) _luaManager->LuaGC();
}

void GameManager::AstarScan() {
    Pathfinder* pathfinder = Pathfinder::active();
    if (!pathfinder) {
        Log::warning("GameManager.AstarScan: no active pathfinder to scan");
        return;
    }
    pathfinder->scan();
}

void GameManager::StartScene(const std::string& sceneName, lua::LuaFunctionRef func) {
    // A callback that was never consumed is dropped without being called.
    m_sceneEnterhandle.release();
    // Stored before loadScene, so the callback is already in place when the new scene reports its
    // entry.
    m_sceneEnterhandle = std::move(func);
    Engine::current()->scenes().loadScene(sceneName);
}

// Returns true when a callback was waiting, even if it threw, and false when there was none. Each
// callback runs at most once: a second entry without a new StartScene finds the handle empty.
bool GameManager::OnSceneEnter(const std::string& sceneName) {
    if (!m_sceneEnterhandle.isAlive()) {
        m_sceneEnterhandle = {};
        return false;
    }
    // Cleared before the call so that a callback that starts another scene keeps its new callback.
    lua::LuaFunctionRef handle = std::move(m_sceneEnterhandle);
    m_sceneEnterhandle = {};
    try {
        handle.call(sceneName);
    } catch (const std::exception& e) {
        Log::error("GameManager.OnSceneEnter(" + sceneName + "): " + e.what());
    }
    handle.release();
    return true;
}

void GameManager::OnResourceReady() {
    Log::info("OnResourceReady");
    GameConfig::DumpTime("OnResourceReady");
    if (!_resManager.alive()) {
        Log::error("Resource Ready Failed");
        return;
    }
    Ref<GameManager> me = this;
    // The main script starts only after initialization reports true; the manager and its Lua side
    // are tested again because the answer may come later.
    _resManager->Initialize([me](bool ready) {
        if (!ready || !me.alive() || !me->_luaManager.alive()) {
            Log::error("Resource Ready Failed");
            return;
        }
        try {
            me->_luaManager->StartLua();
        } catch (const std::exception& e) {
            // The error reporter hears the error line; the application stays on the loading screen.
            Log::error(std::string("GameManager: the main script failed: ") + e.what());
        }
    });
}

// Mode and map are stored before InitManager so that scripts started by the boot can read them
// through DebugMode and DebugMap. An empty name changes nothing and boots nothing.
void GameManager::StartArmyDebug(const std::string& mapName) {
    if (mapName.empty()) return;
    m_debugMode = 1;
    m_debugMap = mapName;
    InitManager();
}

void GameManager::StartArmyFightDebug(const std::string& mapName) {
    if (mapName.empty()) return;
    m_debugMode = 3;
    m_debugMap = mapName;
    InitManager();
}

// Takes no map and leaves m_debugMap as it was.
void GameManager::StartRaidDebug() {
    m_debugMode = 2;
    InitManager();
}

}  // namespace fern::host
