#pragma once

#include <string>

#include "engine/lua/LuaApi.h"

// Registration of the host services' script API: every service class under the game's names. Each subsystem
// defines its own register function in its *_lua.cpp files. The boot layer adds its own (BootBindings.h).
namespace fern::host {

void registerHostBindings(lua_State* L);

void registerBridgeBindings(lua_State* L);
void registerCoreBindings(lua_State* L);
void registerUpdateBindings(lua_State* L);
void registerUiBindings(lua_State* L);
void registerActionBindings(lua_State* L);
void registerPlatformBindings(lua_State* L);
void registerRenderBindings(lua_State* L);  // UIImageFuzzy, and the render components for scenes
void registerMapBindings(lua_State* L);
void registerGeometryBindings(lua_State* L);
void registerInputBindings(lua_State* L);
void registerMovementBindings(lua_State* L);

// bridge
void bindCallbackRegistry(lua_State* L);  // LuaHandleNode, LuaHandleHost, InvokeNode, BaseBehaviour, ...
void bindAmf3(lua_State* L);              // the Amf3 codec class
void bindCatchException(lua_State* L);    // CatchException, the error reporter
// core
void bindUtilities(lua_State* L);  // DataManager, LogUitl, TBase, RTBase, Game.Util, GFunc
void bindGameConfig(lua_State* L);  // GameConfig, DeviceManager, GameConst, E_UPDATE, PlatformManager, ...
// update
void bindFileUtilities(lua_State* L);  // UGFileUtil, FileUtility, FileEntry
void bindDataConfigManager(lua_State* L);  // Game.DataConfigManager
void bindResourceManager(lua_State* L);    // Game.ResourceManager, Game.ABNode, Asset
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
void bindActions(lua_State* L);  // AcAction and the catalogue, AcEase and its easings
// platform
void bindAdBridges(lua_State* L);       // TopOnManager, TopOnRewardVideo, MaxManager, Max*Video, AdsConfig, ATAdWrapper
void bindPaymentBridges(lua_State* L);  // OrvPaymentListener, OrvBridge, FBSDK
void bindDeviceBridges(lua_State* L);   // AppsFlyerSDK, AdjustBridge, IDFAManager, Reachability, Email
// map
void bindMapData(lua_State* L);   // MapData, MapBaseInfo, the mgd_ records, EnemyDoorInfo, TransDoorInfo
void bindMapScene(lua_State* L);  // GameMapBehaviour, ColorGridBehaviour
void bindMapTiles(lua_State* L);  // MapGridBase and the tile kinds
void bindMapEditing(lua_State* L);  // TouchGridEdit, TouchGridPanel, panelEditRoot
// geometry
// CxMath2D with its LINESEG, LINE and Result types under `table`. Not part of the game scripts' API: only
// fernhost --exec offers it (as fernhost.CxMath2D), to tools and tests.
void bindCxMath2D(lua_State* L, const std::string& table);
void bindGeometryHelpers(lua_State* L);  // CxTransfromUtils, TargetHolder, CxRKeep

// input
void bindTouchHandler(lua_State* L);  // TouchHandler
void bindLineDrawing(lua_State* L);   // DrawLineBehaviour, LineRenderBehaviour, LineRenderBean, DrawBesizerLine, Line
// Gesture, GestureTemplate, GestureNormalizer and GestureRecognizer under the table `owner` (for tools and
// tests: `fernhost` of `fernhost --exec`); game scripts do not get them.
void bindGestureTools(lua_State* L, const char* owner);

}  // namespace fern::host
