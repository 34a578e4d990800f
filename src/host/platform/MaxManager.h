#pragma once

#include <map>
#include <memory>
#include <string>

#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/lua/LuaFunctionRef.h"
#include "engine/sdk/MaxSdk.h"

namespace fern::host {

class MaxRewardVideo;
class MaxInterstitialsVideo;

// The AppLovin MAX ad mediation service: privacy flags and start-up of the SDK, the ad unit identifiers, and
// the rewarded and interstitial components. One instance on a persistent scene object "MaxManager"; a second
// copy destroys its own object.
class MaxManager : public Component {
public:
    FERN_OBJECT(MaxManager, Component)

    static constexpr const char* kObjectName = "MaxManager";

    class SdkInitializedListener : public MaxSdk::InitListener {
    public:
        explicit SdkInitializedListener(MaxManager* host) : m_host(host) {}
        void onSdkInitialized(const MaxSdk::Configuration& configuration) override;

    private:
        Ref<MaxManager> m_host;
    };

    static MaxManager* Instance();

    void InitManager(bool debug, const std::string& appId, const std::string& appKey,
                     const std::string& placementId, const std::string& interstitialID, lua::LuaFunctionRef handle);
    MaxRewardVideo* RewardVideo();
    MaxInterstitialsVideo* InterstitialsVideo();
    const std::string& PlacementId() const { return mPlacementId_rewardvideo_all; }
    void SetPlacementId(const std::string& id) { mPlacementId_rewardvideo_all = id; }
    const std::string& InterstitialId() const { return mPlacementId_Interstitial; }
    void SetInterstitialId(const std::string& id) { mPlacementId_Interstitial = id; }
    bool debug() const { return m_Debug; }

    void awake() override;
    void onDestroy() override;

private:
    void OnSdkInitialized(const MaxSdk::Configuration& configuration);

    static Ref<MaxManager> _instance;
    bool m_Debug = false;
    std::string mPlacementId_rewardvideo_all;
    std::string mPlacementId_Interstitial;
    bool _inited = false;
    std::map<std::string, std::string> _customMap;
    lua::LuaFunctionRef m_InitSDKCallBack;
    Ref<MaxRewardVideo> _video;
    Ref<MaxInterstitialsVideo> _intersvideo;
    std::shared_ptr<SdkInitializedListener> m_initListener;
};

}  // namespace fern::host
