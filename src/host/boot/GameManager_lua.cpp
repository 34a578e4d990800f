/*
 * Makes GameManager and StaticObjects visible to Lua under those names. Static properties are read
 * on the class itself, while the other properties and methods go through an instance, which
 * scripts get from GameManager.Instance. The properties are given getters only, so scripts can
 * read the managers and debug values but act on the manager through its bound methods.
 */
#include "engine/core/SceneObject.h"
#include "engine/lua/Class.h"
#include "host/boot/BootBindings.h"
#include "host/boot/BootComponents.h"
#include "host/core/DeviceManager.h"
#include "host/core/GameConfig.h"
#include "host/boot/GameManager.h"
#include "host/boot/LuaManager.h"
#include "host/core/StaticObjects.h"
#include "host/update/DataConfigManager.h"
#include "host/update/ResourceManager.h"

namespace fern::host {

// GameMain is not bound: its Lua global is the main script's own table.
void bindGameManager(lua_State* L) {
    registerBootComponents();
    // Reading Instance may create the manager, whereas Valied only tests for one. LoadPanelObj is
    // bound but the LoadPanel getter is not, so asking for the screen here does not bring it up as
    // a side effect. The screen sizes and the platform ignore the instance they are read on.
    lua::Class<GameManager>(L, "GameManager")
        .base<Component>()
        .staticProperty("Instance", [] { return GameManager::Instance(); })
        .staticProperty("Valied", [] { return GameManager::Valied(); })
        .property("DebugMode", [](const GameManager& m) { return m.DebugMode(); })
        .property("DebugMap", [](const GameManager& m) { return m.DebugMap(); })
        .property("ScreenWidth", [](const GameManager&) { return GameManager::ScreenWidth(); })
        .property("ScreenHeight", [](const GameManager&) { return GameManager::ScreenHeight(); })
        .property("AppPlatform", [](const GameManager&) { return GameManager::AppPlatform(); })
        .property("GameConfig", [](const GameManager& m) { return m.gameConfig(); })
        .property("Lua", [](const GameManager& m) { return m.Lua(); })
        .property("ResManager", [](const GameManager& m) { return m.ResManager(); })
        .property("DeviceManager", [](const GameManager& m) { return m.deviceManager(); })
        .property("DataConfigManager", [](const GameManager& m) { return m.dataConfigManager(); })
        .property("LoadPanelObj", [](const GameManager& m) { return m.LoadPanelObj(); })
        .method("SetDebuger", &GameManager::SetDebuger)
        .method("ClearMemory", &GameManager::ClearMemory)
        .method("AstarScan", &GameManager::AstarScan)
        .method("StartScene", &GameManager::StartScene);

    lua::Class<StaticObjects>(L, "StaticObjects").base<Component>().staticMethod("DestoryAllStatic", [] {
        StaticObjects::DestoryAllStatic();
    });
}

}  // namespace fern::host
