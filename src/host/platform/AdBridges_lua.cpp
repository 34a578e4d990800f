/*
 * Makes the ad components, their managers and the ad event names available to Lua. Each provider's
 * binder first adds its component types to the registry and then describes their script classes,
 * with the shared video methods supplied by one template. Scripts reach a manager through its
 * static Instance property and get the video components from there.
 */
#include <string>
#include <utility>

#include "engine/core/ComponentRegistry.h"
#include "engine/lua/Class.h"
#include "host/HostBindings.h"
#include "host/platform/AdsConfig.h"
#include "host/platform/MaxManager.h"
#include "host/platform/MaxVideoComponent.h"
#include "host/platform/TopOnManager.h"
#include "host/platform/TopOnRewardVideo.h"

namespace fern::host {

namespace {

// Members of the shared video bases, bound on each concrete class under its own type.
template <class T>
lua::Class<T>& bindVideoCommon(lua::Class<T>& c) {
    // The lambdas take T&, so each method is bound for the concrete class even where a base
    // implements it. Returning the same class object lets callers chain their own methods onto the
    // shared ones.
    return c.method("SetLuaHandle", [](T& v, lua::LuaFunctionRef handle) { v.SetLuaHandle(std::move(handle)); })
        .method("SetVideoParm", [](T& v, std::string key, std::string value) { v.SetVideoParm(key, value); })
        .method("Load", [](T& v) { v.Load(); })
        .method("ready", [](T& v) { return v.ready(); })
        .method("show", [](T& v) { v.show(); })
        .method("isPlaying", [](T& v) { return v.isPlaying(); })
        .method("setPlaying", [](T& v, bool b) { v.setPlaying(b); });
}

void bindTopOn(lua_State* L) {
    ComponentRegistry::add<TopOnRewardVideo>("TopOnRewardVideo");
    ComponentRegistry::add<TopOnManager>("TopOnManager");
    // Kept in a named variable because bindVideoCommon takes a non-const reference, which a
    // temporary cannot bind to.
    lua::Class<TopOnRewardVideo> video(L, "TopOnRewardVideo");
    video.base<Component>();
    bindVideoCommon(video).method("SetADPlaceID", &TopOnRewardVideo::SetADPlaceID).method("clean", &TopOnRewardVideo::clean);
    // Instance is a function call rather than a stored object, so a script gets whatever manager
    // the call returns at that moment.
    lua::Class<TopOnManager>(L, "TopOnManager")
        .base<Component>()
        .staticProperty("Instance", [] { return TopOnManager::Instance(); })
        .method("InitManager", &TopOnManager::InitManager)
        .method("SetCustomMap", &TopOnManager::SetCustomMap)
        .property("RewardVideo", [](TopOnManager& m) { return m.RewardVideo(); })
        .property(
            "PlacementId", [](TopOnManager& m) { return m.PlacementId(); },
            [](TopOnManager& m, std::string id) { m.SetPlacementId(id); });
}

// Follows the same pattern as bindTopOn, but with two video classes. CloseMusic and OpenMusic are
// bound on each of them separately, as they are not part of the shared set.
void bindMax(lua_State* L) {
    ComponentRegistry::add<MaxRewardVideo>("MaxRewardVideo");
    ComponentRegistry::add<MaxInterstitialsVideo>("MaxInterstitialsVideo");
    ComponentRegistry::add<MaxManager>("MaxManager");
    lua::Class<MaxRewardVideo> rewarded(L, "MaxRewardVideo");
    rewarded.base<Component>();
    bindVideoCommon(rewarded)
        .method("CloseMusic", [](MaxRewardVideo& v) { v.CloseMusic(); })
        .method("OpenMusic", [](MaxRewardVideo& v) { v.OpenMusic(); });
    lua::Class<MaxInterstitialsVideo> interstitial(L, "MaxInterstitialsVideo");
    interstitial.base<Component>();
    bindVideoCommon(interstitial)
        .method("CloseMusic", [](MaxInterstitialsVideo& v) { v.CloseMusic(); })
        .method("OpenMusic", [](MaxInterstitialsVideo& v) { v.OpenMusic(); });
    // The rewarded and interstitial videos have separate id properties, so setting PlacementId
    // leaves InterstitialId to its own setter.
    lua::Class<MaxManager>(L, "MaxManager")
        .base<Component>()
        .staticProperty("Instance", [] { return MaxManager::Instance(); })
        .method("InitManager", &MaxManager::InitManager)
        .property("RewardVideo", [](MaxManager& m) { return m.RewardVideo(); })
        .property("InterstitialsVideo", [](MaxManager& m) { return m.InterstitialsVideo(); })
        .property(
            "PlacementId", [](MaxManager& m) { return m.PlacementId(); },
            [](MaxManager& m, std::string id) { m.SetPlacementId(id); })
        .property(
            "InterstitialId", [](MaxManager& m) { return m.InterstitialId(); },
            [](MaxManager& m, std::string id) { m.SetInterstitialId(id); });
}

void bindAdsConfig(lua_State* L) {
    // The event names have getters only, and each read builds a string from the C++ constant.
    // Scripts that compare against these properties stay in step if a constant's text changes.
    lua::StaticClass<AdsConfig>(L, "AdsConfig")
        .property("ev_rewardAdLoadSuccess", [] { return std::string(AdsConfig::ev_rewardAdLoadSuccess); })
        .property("ev_rewardAdLoadError", [] { return std::string(AdsConfig::ev_rewardAdLoadError); })
        .property("ev_rewardAdPlayStart", [] { return std::string(AdsConfig::ev_rewardAdPlayStart); })
        .property("ev_rewardAdPlayError", [] { return std::string(AdsConfig::ev_rewardAdPlayError); })
        .property("ev_rewardAdClosed", [] { return std::string(AdsConfig::ev_rewardAdClosed); });
    // The shared callback entry takes anything and does nothing.
    lua::StaticClass<ATAdWrapper>(L, "ATAdWrapper").function("InvokeCallback", [](lua_State*) { ATAdWrapper::InvokeCallback(); });
}

}  // namespace

// Single entry point for the ad bindings; the three binders do not use each other's results.
void bindAdBridges(lua_State* L) {
    bindTopOn(L);
    bindMax(L);
    bindAdsConfig(L);
}

}  // namespace fern::host
