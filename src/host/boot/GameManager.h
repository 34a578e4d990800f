#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/lua/LuaFunctionRef.h"
#include "host/core/DeviceManager.h"
#include "host/core/GameConfig.h"
#include "host/boot/LuaManager.h"
#include "host/update/ResourceManager.h"

namespace fern {
class SceneObject;
}

namespace fern::host {

namespace Game {
class DataConfigManager;
}  // namespace Game

// The spine of the application: one instance that survives scene loads, owns the other managers, runs the
// boot from the language load to the main script and lets scripts switch scenes and hear when the new scene
// has entered. The managers live on its own scene object so they share its lifetime.
class GameManager : public Component {
public:
    FERN_OBJECT(GameManager, Component)

    static constexpr const char* kObjectName = "GameManager";
    static constexpr const char* kUpdateScene = "Update";
    static constexpr const char* kLoadPanelTemplate = "WorldBackground";
    static constexpr const char* kLoadPanelName = "GameLoadPanel";
    static constexpr int kFrameRate = 30;
    static constexpr int kNeverSleep = -1;  // the engine's sleep timeout for "never"

    static Ref<GameManager> _instance;

    // The instance; created on a new scene object when none exists (null, logged, without an engine).
    static GameManager* Instance();
    static bool Valied();

    std::int32_t m_debugMode = 0;
    std::string m_debugMap;
    Ref<GameConfig> _gameConfig;
    Ref<LuaManager> _luaManager;
    Ref<Game::ResourceManager> _resManager;
    Ref<DeviceManager> _deviceManager;
    Game::DataConfigManager* _dataConfigManager = nullptr;  // shared instance, not owned
    lua::LuaFunctionRef m_sceneEnterhandle;
    Ref<Component> _loadPanel;

    std::int32_t DebugMode() const { return m_debugMode; }
    const std::string& DebugMap() const { return m_debugMap; }
    static std::int32_t ScreenWidth();
    static std::int32_t ScreenHeight();
    static std::int32_t AppPlatform();

    GameConfig* gameConfig() const { return _gameConfig.get(); }
    LuaManager* Lua() const { return _luaManager.get(); }
    Game::ResourceManager* ResManager() const { return _resManager.get(); }
    DeviceManager* deviceManager() const { return _deviceManager.get(); }
    Game::DataConfigManager* dataConfigManager() const { return _dataConfigManager; }

    SceneObject* LoadPanelObj() const;
    // Reading shows the loading screen when there is none. The loading screen component stores itself
    // through the setter when it is created and clears it when it is destroyed.
    Component* LoadPanel();
    void LoadPanel(Component* panel);

    void SetDebuger(bool /*logs*/, bool /*screenlogs*/) {}
    void InitManager();
    void _initManagers();
    void ClearMemory();
    void AstarScan();
    void StartScene(const std::string& sceneName, lua::LuaFunctionRef func);
    bool OnSceneEnter(const std::string& sceneName);
    void OnResourceReady();
    void StartArmyDebug(const std::string& mapName);
    void StartArmyFightDebug(const std::string& mapName);
    void StartRaidDebug();

    void awake() override;
    void onDestroy() override;
};

}  // namespace fern::host
