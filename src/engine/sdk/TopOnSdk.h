#pragma once

#include <map>
#include <memory>
#include <string>

namespace fern {

// The TopOn ad mediation SDK as the game uses it: start-up with consent facts, and rewarded video by
// placement. Events come back on later frames through the listeners, which the SDK holds weakly (a listener
// that is gone receives nothing).
class TopOnSdk {
public:
    using StringMap = std::map<std::string, std::string>;

    class InitListener {
    public:
        virtual ~InitListener() = default;
        virtual void initSuccess() = 0;
        virtual void initFail(const std::string& message) = 0;
    };

    class RewardedVideoListener {
    public:
        virtual ~RewardedVideoListener() = default;
        virtual void onRewardedVideoAdLoaded(const std::string& placementId) = 0;
        virtual void onRewardedVideoAdLoadFail(const std::string& placementId, const std::string& code,
                                               const std::string& message) = 0;
        virtual void onRewardedVideoAdPlayStart(const std::string& placementId) = 0;
        virtual void onRewardedVideoAdPlayEnd(const std::string& placementId) = 0;
        virtual void onRewardedVideoAdPlayFail(const std::string& placementId, const std::string& code,
                                               const std::string& message) = 0;
        virtual void onRewardedVideoAdPlayClosed(const std::string& placementId, bool isReward) = 0;
        virtual void onRewardedVideoAdPlayClicked(const std::string& placementId) = 0;
        virtual void onReward(const std::string& placementId) = 0;
    };

    virtual ~TopOnSdk() = default;

    virtual void setChannel(const std::string& channel) = 0;
    virtual void initCustomMap(const StringMap& customMap) = 0;
    virtual void setLogDebug(bool debug) = 0;
    // The user's data-consent level and whether the device counts as EU traffic.
    virtual int getGDPRLevel() = 0;
    virtual bool isEUTraffic() = 0;
    virtual void initSDK(const std::string& appId, const std::string& appKey,
                         std::weak_ptr<InitListener> listener) = 0;

    // Rewarded video. `extra` maps network numbers to JSON settings texts.
    virtual void setListener(std::weak_ptr<RewardedVideoListener> listener) = 0;
    virtual void setExtra(const std::string& placementId, const StringMap& extra) = 0;
    virtual void loadVideoAd(const std::string& placementId, const StringMap& params) = 0;
    virtual bool hasAdReady(const std::string& placementId) = 0;
    virtual void showAd(const std::string& placementId) = 0;
    virtual void cleanAd(const std::string& placementId) = 0;
    virtual void onApplicationPause(const std::string& placementId, bool paused) = 0;
    virtual void onApplicationFocus(const std::string& placementId, bool focused) = 0;
};

}  // namespace fern
