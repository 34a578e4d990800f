#pragma once

#include "engine/lua/LuaApi.h"

// Registration of the host's script API: every host class under the game's names. Each subsystem defines its
// own register function in its *_lua.cpp files.
namespace fern::host {

void registerHostBindings(lua_State* L);

void registerBridgeBindings(lua_State* L);
void registerCoreBindings(lua_State* L);
void registerUpdateBindings(lua_State* L);
void registerUiBindings(lua_State* L);

// bridge
void bindCallbackRegistry(lua_State* L);  // LuaHandleNode, LuaHandleHost, InvokeNode, BaseBehaviour, ...
void bindAmf3(lua_State* L);              // the Amf3 codec class
// core
void bindUtilities(lua_State* L);  // DataManager, LogUitl, TBase, RTBase, Game.Util, GFunc
void bindGameConfig(lua_State* L);  // GameConfig, DeviceManager, GameConst, E_UPDATE, PlatformManager, ...
void bindLuaManager(lua_State* L);  // LuaManager, WicketInterface
// update
void bindFileUtilities(lua_State* L);  // UGFileUtil, FileUtility, FileEntry
void bindLanguageData(lua_State* L);  // CxLanguage.CxLanguageDatas (i18n)

}  // namespace fern::host
