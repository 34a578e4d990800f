#pragma once

#include <memory>
#include <string>

namespace fern {

// The AppLovin MAX ad mediation SDK as the game uses it: privacy flags, start-up, rewarded ads and
// interstitials by ad unit. Events come back on later frames through the listeners, held weakly.
class MaxSdk {
public:
    struct Configuration {
        // 0 unknown, 1 consent rules apply to the user, 2 they do not.
        int consentDialogState = 0;
    };
    struct AdInfo {
        std::string networkName;
    };
    struct Reward {
        std::string label;
        int amount = 0;
    };

    class InitListener {
    public:
        virtual ~InitListener() = default;
        virtual void onSdkInitialized(const Configuration& configuration) = 0;
    };

    // One listener kind for both ad formats; interstitials never report a reward.
    class AdListener {
    public:
        virtual ~AdListener() = default;
        virtual void onAdLoaded(const std::string& adUnitId, const AdInfo& info) = 0;
        virtual void onAdLoadFailed(const std::string& adUnitId, int errorCode) = 0;
        virtual void onAdDisplayFailed(const std::string& adUnitId, int errorCode) = 0;
        virtual void onAdDisplayed(const std::string& adUnitId) = 0;
        virtual void onAdClicked(const std::string& adUnitId) = 0;
        virtual void onAdReceivedReward(const std::string& adUnitId, const Reward& reward) = 0;
        virtual void onAdHidden(const std::string& adUnitId) = 0;
    };

    virtual ~MaxSdk() = default;

    virtual void setInitListener(std::weak_ptr<InitListener> listener) = 0;
    virtual void setHasUserConsent(bool consent) = 0;
    virtual void setIsAgeRestrictedUser(bool restricted) = 0;
    virtual void setDoNotSell(bool doNotSell) = 0;
    virtual void setVerboseLogging(bool verbose) = 0;
    virtual void setSdkKey(const std::string& sdkKey) = 0;
    // May throw, as the vendor's bridge does on a bad set-up.
    virtual void initializeSdk() = 0;
    virtual bool isInitialized() = 0;

    virtual void setRewardedListener(std::weak_ptr<AdListener> listener) = 0;
    virtual void loadRewardedAd(const std::string& adUnitId) = 0;
    virtual bool isRewardedAdReady(const std::string& adUnitId) = 0;
    virtual void showRewardedAd(const std::string& adUnitId) = 0;

    virtual void setInterstitialListener(std::weak_ptr<AdListener> listener) = 0;
    virtual void loadInterstitial(const std::string& adUnitId) = 0;
    virtual bool isInterstitialReady(const std::string& adUnitId) = 0;
    virtual void showInterstitial(const std::string& adUnitId) = 0;
};

}  // namespace fern
