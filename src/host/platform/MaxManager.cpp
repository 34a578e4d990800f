/*
 * Runs the life of the single MAX service object: it claims the instance, sets privacy flags,
 * starts the SDK with the script's identifiers and reports the result once. The SDK's start-up
 * event passes through a listener to the manager, which updates consent before calling the script.
 * The ad components are created on first request and live on the same scene object.
 */
#include "host/platform/MaxManager.h"

#include <exception>
#include <utility>

#include "engine/core/Log.h"
#include "engine/core/SceneObject.h"
#include "engine/sdk/Sdk.h"
#include "host/platform/MaxVideoComponent.h"
#include "host/platform/OneShotCall.h"
#include "host/platform/PlatformService.h"

namespace fern::host {

Ref<MaxManager> MaxManager::_instance;

MaxManager* MaxManager::Instance() { return PlatformService<MaxManager>::instance(_instance, kObjectName); }

void MaxManager::awake() {
    // A copy that fails the claim stops here, so it neither installs a listener nor touches the
    // privacy flags.
    if (!PlatformService<MaxManager>::claim(_instance, this, kObjectName)) return;
    MaxSdk* sdk = Sdk::current().max.get();
    if (!sdk) {
        Log::warning("MaxManager: the MAX SDK is not available");
        return;
    }
    m_initListener = std::make_shared<SdkInitializedListener>(this);
    sdk->setInitListener(m_initListener);
    sdk->setHasUserConsent(false);
    sdk->setIsAgeRestrictedUser(false);
    sdk->setDoNotSell(false);
}

void MaxManager::onDestroy() {
    // The comparison keeps a destroyed duplicate from clearing the reference to the surviving
    // instance.
    if (_instance.get() == this) _instance = nullptr;
    m_InitSDKCallBack.release();
}

MaxRewardVideo* MaxManager::RewardVideo() {
    // The alive test also covers a component that was destroyed, which is then replaced by a new
    // one.
    if (!_video.alive()) _video = sceneObject()->addComponent<MaxRewardVideo>();
    return _video.get();
}

MaxInterstitialsVideo* MaxManager::InterstitialsVideo() {
    if (!_intersvideo.alive()) _intersvideo = sceneObject()->addComponent<MaxInterstitialsVideo>();
    return _intersvideo.get();
}

void MaxManager::InitManager(bool debug, const std::string& /*appId*/, const std::string& appKey,
                             const std::string& placementId, const std::string& interstitialID,
                             lua::LuaFunctionRef handle) {
    if (_inited) return;
    // The function and both ad unit ids are stored before the SDK starts, so a start-up event
    // finds them in place.
    m_InitSDKCallBack = std::move(handle);
    mPlacementId_rewardvideo_all = placementId;
    mPlacementId_Interstitial = interstitialID;
    m_Debug = debug;
    MaxSdk* sdk = Sdk::current().max.get();
    if (!sdk) {
        Log::error("MaxManager.InitManager: the MAX SDK is not available");
        return;
    }
    try {
        sdk->setVerboseLogging(debug);
        sdk->setSdkKey(appKey);
        sdk->initializeSdk();
    } catch (const std::exception& e) {
        Log::error(std::string("MaxManager.InitManager: ") + e.what());
    }
}

void MaxManager::SdkInitializedListener::onSdkInitialized(const MaxSdk::Configuration& configuration) {
    // The SDK event can outlive the manager; a dead reference drops it.
    if (MaxManager* host = m_host.get()) host->OnSdkInitialized(configuration);
}

void MaxManager::OnSdkInitialized(const MaxSdk::Configuration& configuration) {
    MaxSdk* sdk = Sdk::current().max.get();
    if (!sdk) return;
    // Consent is applied before the function check, so it takes effect even if no script is
    // waiting.
    if (configuration.consentDialogState == 1) sdk->setHasUserConsent(true);
    if (!m_InitSDKCallBack.isAlive()) return;
    // State 1 on an initialized SDK gives (true) after granting consent; state 2 gives (true) and
    // leaves consent alone; state 0 gives (false, "Unknown"), as does an SDK that is not
    // initialized.
    if (configuration.consentDialogState != 0 && sdk->isInitialized())
        callOnceAndRelease(m_InitSDKCallBack, "MaxManager init handle", true);
    else
        callOnceAndRelease(m_InitSDKCallBack, "MaxManager init handle", false, std::string("Unknown"));
}

}  // namespace fern::host
