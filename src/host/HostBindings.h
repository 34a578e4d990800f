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
void registerActionBindings(lua_State* L);
void registerMovementBindings(lua_State* L);

// bridge
void bindCallbackRegistry(lua_State* L);  // LuaHandleNode, LuaHandleHost, InvokeNode, BaseBehaviour, ...
void bindAmf3(lua_State* L);              // the Amf3 codec class
void bindCatchException(lua_State* L);    // CatchException, the error reporter
// core
void bindUtilities(lua_State* L);  // DataManager, LogUitl, TBase, RTBase, Game.Util, GFunc
void bindGameConfig(lua_State* L);  // GameConfig, DeviceManager, GameConst, E_UPDATE, PlatformManager, ...
void bindLuaManager(lua_State* L);  // LuaManager, WicketInterface
void bindGameManager(lua_State* L);  // GameManager, StaticObjects
// update
void bindFileUtilities(lua_State* L);  // UGFileUtil, FileUtility, FileEntry
void bindDataConfigManager(lua_State* L);  // Game.DataConfigManager
void bindResourceManager(lua_State* L);    // Game.ResourceManager, Game.ABNode, Asset
void bindUpdateFlow(lua_State* L);  // the components of the scene "Update" and its panels
// i18n
void registerLanguageBindings(lua_State* L);
void bindLanguageData(lua_State* L);        // CxLanguage.CxLanguageDatas
void bindLanguageManager(lua_State* L);     // CxLanguage.CxLanguageManager
void bindLanguageComponents(lua_State* L);  // CxLanguage.CxLanguageText, ...Image, ...TextFont, FontType, ...
void bindArabicText(lua_State* L);          // ArabicText
// ui
void bindLoopScroll(lua_State* L);  // LoopScrollView.LoopScroll, LoopScrollItem, ListDirType
void bindUiWrappers(lua_State* L);  // Game.UGUIBehaviour, Game.UIBaseItem, ButtonEffectFunction, ...
void bindPanels(lua_State* L);  // Game.PanelManager, PanelConfig, keepSize, TopMsgPanel, SPRenderOrder, ...
// movement
void bindPathFollowing(lua_State* L);  // CxAstarPF, CxAIPath
// actions
void bindActions(lua_State* L);  // AcAction and the catalogue, AcEase and its easings, UIBaseItem's action host

}  // namespace fern::host
