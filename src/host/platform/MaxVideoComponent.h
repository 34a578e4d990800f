#pragma once

#include <memory>
#include <string>

#include "engine/core/Ref.h"
#include "engine/sdk/MaxSdk.h"
#include "host/platform/AdVideoComponent.h"

namespace fern::host {

// What MAX rewarded ads and interstitials share: the SDK's events become messages named after the format
// ("onRewardedVideoAd..." or "onInterstitialsVideoAd..."), the network of the last fill is kept, and the
// hidden event reports "0" when the ad was still playing, "1" when it was played to its reward, and nothing
// otherwise. There is no pause or focus handling: the component is always deliverable.
class MaxVideoComponent : public AdVideoComponent {
public:
    FERN_OBJECT(MaxVideoComponent, AdVideoComponent)

    class Listener : public MaxSdk::AdListener {
    public:
        explicit Listener(MaxVideoComponent* host) : m_host(host) {}
        void onAdLoaded(const std::string& adUnitId, const MaxSdk::AdInfo& info) override;
        void onAdLoadFailed(const std::string& adUnitId, int errorCode) override;
        void onAdDisplayFailed(const std::string& adUnitId, int errorCode) override;
        void onAdDisplayed(const std::string& adUnitId) override;
        void onAdClicked(const std::string& adUnitId) override;
        void onAdReceivedReward(const std::string& adUnitId, const MaxSdk::Reward& reward) override;
        void onAdHidden(const std::string& adUnitId) override;

    private:
        Ref<MaxVideoComponent> m_host;
    };

    void CloseMusic() {}
    void OpenMusic() {}
    const std::string& NetworkName() const { return networkName; }
    bool PlayingComplemented() const { return m_PlayingComplemented; }

protected:
    // "onRewardedVideoAd" or "onInterstitialsVideoAd".
    virtual const char* messagePrefix() const = 0;
    // Registers the listener with the SDK for this format.
    virtual void listenTo(MaxSdk& sdk, std::weak_ptr<MaxSdk::AdListener> listener) = 0;
    // Subscribes to the SDK; for awake() of the formats.
    void subscribe();
    static MaxSdk* sdk(const char* operation);
    std::string message(const char* suffix) const { return std::string(messagePrefix()) + suffix; }

    bool m_quite = false;
    bool m_PlayingComplemented = false;
    std::string networkName;

private:
    std::shared_ptr<Listener> m_listener;
};

// MAX rewarded ads for the manager's rewarded ad unit.
class MaxRewardVideo : public MaxVideoComponent {
public:
    FERN_OBJECT(MaxRewardVideo, MaxVideoComponent)

    void SetVideoParm(const std::string& /*key*/, const std::string& /*value*/) {}
    void Load();
    bool ready();
    void show();

    void awake() override { subscribe(); }

protected:
    const char* messagePrefix() const override { return "onRewardedVideoAd"; }
    void listenTo(MaxSdk& sdk, std::weak_ptr<MaxSdk::AdListener> listener) override {
        sdk.setRewardedListener(std::move(listener));
    }
};

// MAX interstitials for the manager's interstitial ad unit.
class MaxInterstitialsVideo : public MaxVideoComponent {
public:
    FERN_OBJECT(MaxInterstitialsVideo, MaxVideoComponent)

    void SetVideoParm(const std::string& /*key*/, const std::string& /*value*/) {}
    void Load();
    bool ready();
    void show();

    void awake() override { subscribe(); }

protected:
    const char* messagePrefix() const override { return "onInterstitialsVideoAd"; }
    void listenTo(MaxSdk& sdk, std::weak_ptr<MaxSdk::AdListener> listener) override {
        sdk.setInterstitialListener(std::move(listener));
    }
};

}  // namespace fern::host
