/*
 * Makes the host configuration, the device questions and the version constants available to Lua
 * scripts. bindGameConfig is the entry point: it registers the config components and then binds
 * each class. Most GameConfig properties go through accessors to the shared field set, so a
 * script's write is seen by the native code at once and the other way round. Values that are
 * computed or constant have a getter only.
 */
#include <cstdint>
#include <string>
#include <utility>

#include "engine/core/Log.h"
#include "engine/lua/Class.h"
#include "engine/lua/LuaError.h"
#include "engine/lua/LuaFunctionRef.h"
#include "host/HostBindings.h"
#include "host/core/ConfigComponents.h"
#include "host/core/CxPerformanceReg.h"
#include "host/core/DeviceManager.h"
#include "host/core/GameConfig.h"
#include "host/core/GameConst.h"
#include "host/core/PlatformManager.h"

namespace fern::host {

namespace {

// Fetches the field set at each access, so the bindings keep no copy that could go stale after a
// reset.
GameConfig::Fields& f() {
    return GameConfig::fields();
}

// A read-write static string.
template <class Binder>
void stringStatic(Binder& binder, const char* name, std::string& (*member)()) {
    // The function pointer is captured by value because the accessors can outlive this call. The
    // getter returns a copy of the string, so a script changes the field only through the setter.
    binder.staticProperty(
        name, [member] { return member(); }, [member](std::string v) { member() = std::move(v); });
}

// StageIndex has no binding here although MAX_MAP_IMAGE_COUNT does. A script that changes the
// count alone makes GetStageIndex log an error and return 1.
void bindGameConfigClass(lua_State* L) {
    lua::Class<GameConfig> c(L, "GameConfig");
    c.base<Component>()
        .staticProperty("DLLName", [] { return std::string(GameConfig::DLLName); })
        .staticProperty(
            "LuaEncodeEnabled", [] { return f().LuaEncodeEnabled; }, [](bool v) { f().LuaEncodeEnabled = v; })
        .staticProperty(
            "PerformanceLevel", [] { return f().PerformanceLevel; },
            [](std::int32_t v) { f().PerformanceLevel = v; })
        .staticProperty(
            "MAX_MAP_IMAGE_COUNT", [] { return f().MAX_MAP_IMAGE_COUNT; },
            [](std::int32_t v) { f().MAX_MAP_IMAGE_COUNT = v; })
        .staticProperty(
            "LocalModel", [] { return f().LocalModel; }, [](bool v) { f().LocalModel = v; })
        .staticProperty(
            "DebugModel", [] { return f().DebugModel; }, [](bool v) { f().DebugModel = v; });
    // The written-out reference return type is needed: without it the lambda would return a copy
    // and would not convert to the pointer type that stringStatic takes.
    stringStatic(c, "Channel", []() -> std::string& { return f().Channel; });
    stringStatic(c, "ResUrl", []() -> std::string& { return f().ResUrl; });
    stringStatic(c, "ServerUrl", []() -> std::string& { return f().ServerUrl; });
    stringStatic(c, "GameID", []() -> std::string& { return f().GameID; });
    stringStatic(c, "GameKey", []() -> std::string& { return f().GameKey; });
    stringStatic(c, "ProtocolKey", []() -> std::string& { return f().ProtocolKey; });
    // These are worked out at each read, so a script that sets ResUrl gets the new address from
    // the next read of ResRootUrl.
    c.staticProperty("UseEditResouce", [] { return GameConfig::UseEditResouce(); })
        .staticProperty("ResRootUrl", [] { return GameConfig::ResRootUrl(); })
        .staticProperty("ResAssetsUrl", [] { return GameConfig::ResAssetsUrl(); })
        .staticProperty("ResConfigsUrl", [] { return GameConfig::ResConfigsUrl(); })
        .staticMethod("UpdateUrl", [] { return GameConfig::UpdateUrl(); })
        .staticMethod("GetStageIndex", [](std::int32_t order) { return GameConfig::GetStageIndex(order); })
        .staticMethod("DumpTime", [](std::string msg) { GameConfig::DumpTime(msg); });
}

// The three key names are writable. Changing _USE_EDITOR_RES_KEY_ changes which stored preference
// UseEditResouce reads from then on.
void bindDeviceManager(lua_State* L) {
    lua::Class<DeviceManager>(L, "DeviceManager")
        .base<Component>()
        .staticProperty("DEFAULT_IDFA_AUTHOR_STATUS",
                        [] { return DeviceManager::DEFAULT_IDFA_AUTHOR_STATUS; })
        .staticProperty(
            "_LOCAL_MODEL_KEY_", [] { return DeviceManager::_LOCAL_MODEL_KEY_; },
            [](std::string v) { DeviceManager::_LOCAL_MODEL_KEY_ = std::move(v); })
        .staticProperty(
            "_USE_EDITOR_RES_KEY_", [] { return DeviceManager::_USE_EDITOR_RES_KEY_; },
            [](std::string v) { DeviceManager::_USE_EDITOR_RES_KEY_ = std::move(v); })
        .staticProperty(
            "_EDITOR_FORCE_SCRIPT", [] { return DeviceManager::_EDITOR_FORCE_SCRIPT; },
            [](std::string v) { DeviceManager::_EDITOR_FORCE_SCRIPT = std::move(v); })
        .staticMethod("AppVersionName", [] { return DeviceManager::AppVersionName(); })
        .staticMethod("AppVersionCode", [] { return DeviceManager::AppVersionCode(); })
        .staticMethod("GetCountry", [] { return DeviceManager::GetCountry(); })
        .staticMethod("LocalModel", [] { return DeviceManager::LocalModel(); })
        .staticMethod("DebugModel", [] { return DeviceManager::DebugModel(); })
        .staticMethod("ChannelName", [] { return DeviceManager::ChannelName(); })
        .staticMethod("hasNotchScreen", [] { return DeviceManager::hasNotchScreen(); })
        .staticMethod("SetImpact", [](std::int32_t type) { DeviceManager::SetImpact(type); })
        .staticMethod("ImpactOccured", [] { DeviceManager::ImpactOccured(); })
        .staticMethod("PrepareVibrateGenerator", [] { DeviceManager::PrepareVibrateGenerator(); })
        .staticMethod("ReleaseVibrateGenerator", [] { DeviceManager::ReleaseVibrateGenerator(); })
        .staticMethod("ATTrackingManagerAuthorizationStatus",
                      [] { return DeviceManager::ATTrackingManagerAuthorizationStatus(); })
        .staticMethod("GetTrackingPermissions",
                      [](lua::LuaFunctionRef callBack) {
                          // Without a callback there is nobody to answer, so the device is not
                          // asked at all.
                          if (!callBack) return;
                          // The script's own callback failing is its error, not the caller's: log it.
                          DeviceManager::GetTrackingPermissions([&callBack](std::int32_t status) {
                              // The lambda refers to the local callBack, so it must run before
                              // GetTrackingPermissions returns. An answer delivered later would
                              // need a lambda that owns the reference.
                              try {
                                  callBack.call(status);
                              } catch (const lua::LuaError& e) {
                                  // Only Lua errors stop here; other exceptions travel on to the
                                  // caller.
                                  Log::exception("DeviceManager.GetTrackingPermissions: " + e.message(),
                                                 e.traceback());
                              }
                          });
                          // Comes after the request because the lambda uses the reference until
                          // then.
                          callBack.release();
                      })
        .staticMethod("OpenAPPSettingPannel", [] { DeviceManager::OpenAPPSettingPannel(); })
        .staticMethod("OpenSettingPannel", [] { DeviceManager::OpenSettingPannel(); });
}

}  // namespace

// Needs a Lua state in which the Component base class can be named, since several of these classes
// declare it as their base.
void bindGameConfig(lua_State* L) {
    registerConfigComponents();
    bindGameConfigClass(L);
    bindDeviceManager(L);
    // Wrapped in a string object, as the constant itself is a plain character pointer.
    lua::StaticClass<GameConst>(L, "GameConst").property("g_updateVersion", [] {
        return std::string(GameConst::g_updateVersion);
    });
    // Getters only, so scripts can compare versions but not change them.
    lua::StaticClass<E_UPDATE>(L, "E_UPDATE")
        .property("v1_1", [] { return std::string(E_UPDATE::v1_1); })
        .property("v1_2", [] { return std::string(E_UPDATE::v1_2); });
    lua::Class<PlatformManager>(L, "PlatformManager").base<Component>();
    // Targets and MiddleCount belong to a single component, so they are bound through member
    // pointers, unlike the static properties above.
    lua::Class<CxPerformanceReg>(L, "CxPerformanceReg")
        .base<Component>()
        .field("Targets", &CxPerformanceReg::Targets)
        .field("MiddleCount", &CxPerformanceReg::MiddleCount);
}

}  // namespace fern::host
