/*
 * Starts the TopOn SDK and holds what the rewarded video needs from it. Instance() creates the
 * service on demand and awake() claims the single slot. InitManager() passes the channel, custom
 * map and debug flag to the SDK, stores the placement id and then starts the SDK with a listener
 * that reports back to the script. Custom map entries reach the SDK only if they were set before
 * that call.
 */
#include "host/platform/TopOnManager.h"

#include <utility>

#include "engine/core/Log.h"
#include "engine/core/SceneObject.h"
#include "engine/sdk/Sdk.h"
#include "host/core/GameConfig.h"
#include "host/platform/OneShotCall.h"
#include "host/platform/PlatformService.h"
#include "host/platform/TopOnRewardVideo.h"

namespace fern::host {

Ref<TopOnManager> TopOnManager::_instance;

TopOnManager* TopOnManager::Instance() { return PlatformService<TopOnManager>::instance(_instance, kObjectName); }

void TopOnManager::awake() { PlatformService<TopOnManager>::claim(_instance, this, kObjectName); }

// A second copy must not clear the slot of the live instance.
void TopOnManager::onDestroy() {
    if (_instance.get() == this) _instance = nullptr;
}

// The component is added on first use, and again if the earlier one is no longer alive.
TopOnRewardVideo* TopOnManager::RewardVideo() {
    if (!_video.alive()) _video = sceneObject()->addComponent<TopOnRewardVideo>();
    return _video.get();
}

void TopOnManager::InitManager(bool debug, const std::string& appId, const std::string& appKey,
                               const std::string& placementId, lua::LuaFunctionRef handle) {
    if (_inited) return;
    // Without the SDK nothing is stored and the handle is not called.
    TopOnSdk* sdk = Sdk::current().topOn.get();
    if (!sdk) {
        Log::warning("TopOnManager.InitManager: the TopOn SDK is not available");
        return;
    }
    sdk->setChannel(GameConfig::fields().Channel);
    if (!_customMap.empty()) sdk->initCustomMap(_customMap);
    sdk->setLogDebug(debug);
    Log::info("TopOnManager: GDPR level " + std::to_string(sdk->getGDPRLevel()) + ", EU traffic " +
              (sdk->isEUTraffic() ? "true" : "false"));
    mPlacementId_rewardvideo_all = placementId;
    auto listener = std::make_shared<InitListener>(std::move(handle));
    // Stored before initSDK(), because the SDK's weak hold alone would let the listener die when
    // this method returns.
    m_initListeners.push_back(listener);
    sdk->initSDK(appId, appKey, listener);
}

void TopOnManager::InitListener::initSuccess() { callOnceAndRelease(m_handle, "TopOnManager init handle", true); }

void TopOnManager::InitListener::initFail(const std::string& message) {
    callOnceAndRelease(m_handle, "TopOnManager init handle", false, message);
}

}  // namespace fern::host
