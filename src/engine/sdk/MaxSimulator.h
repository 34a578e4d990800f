#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <set>
#include <string>

#include "engine/core/Settings.h"
#include "engine/sdk/AdOutcomes.h"
#include "engine/sdk/MaxSdk.h"
#include "engine/sdk/SdkFields.h"
#include "engine/sdk/SdkSchedule.h"

namespace fern {

// AppLovin MAX in test mode on the desktop. Start-up reports the initialised event after
// sdk_max_init_frames (default 1) with the consent dialog state sdk_max_consent_state (default 2), or throws
// when sdk_max_init is "fail" (then no event comes); loads before that event fail. Rewarded ads and
// interstitials keep their own outcomes (settings sdk_max_..., sdk_max_interstitial_...). A show of a ready ad reports displayed on the
// next frame; a completed rewarded showing reports the reward after the outcome's frames and hidden one frame
// later, a skipped one only hidden; a failed or unready show reports a display failure.
class MaxSimulator : public MaxSdk {
public:
    enum class Format { Rewarded, Interstitial };
    // A load before the SDK reported itself initialised fails with this code.
    static constexpr int kNotInitializedCode = -1;

    MaxSimulator(SdkSchedule& schedule, const Settings& settings);

    void setInitListener(std::weak_ptr<InitListener> listener) override { initListener_ = std::move(listener); }
    void setHasUserConsent(bool consent) override { consent_ = consent; }
    void setIsAgeRestrictedUser(bool restricted) override { ageRestricted_ = restricted; }
    void setDoNotSell(bool doNotSell) override { doNotSell_ = doNotSell; }
    void setVerboseLogging(bool verbose) override { verbose_ = verbose; }
    void setSdkKey(const std::string& sdkKey) override { sdkKey_ = sdkKey; }
    void initializeSdk() override;
    bool isInitialized() override { return initialized_; }

    void setRewardedListener(std::weak_ptr<AdListener> listener) override { rewarded_.listener = std::move(listener); }
    void loadRewardedAd(const std::string& adUnitId) override { load(rewarded_, adUnitId); }
    bool isRewardedAdReady(const std::string& adUnitId) override { return rewarded_.ready.count(adUnitId) > 0; }
    void showRewardedAd(const std::string& adUnitId) override { show(rewarded_, adUnitId); }

    void setInterstitialListener(std::weak_ptr<AdListener> listener) override {
        interstitial_.listener = std::move(listener);
    }
    void loadInterstitial(const std::string& adUnitId) override { load(interstitial_, adUnitId); }
    bool isInterstitialReady(const std::string& adUnitId) override { return interstitial_.ready.count(adUnitId) > 0; }
    void showInterstitial(const std::string& adUnitId) override { show(interstitial_, adUnitId); }

    AdOutcomes& outcomes(Format format) { return unit(format).outcomes; }
    // Sends one event by name on the next frame: "initialized" (field "consent"), or for a format "loaded"
    // ("network"), "loadFailed" / "displayFailed" ("code"), "displayed", "clicked", "reward" ("label",
    // "amount"), "hidden"; field "unit" names the ad unit. A non-numeric code drops the event, a non-numeric
    // amount reads as 0, both with a warning. False for an unknown name.
    bool inject(std::optional<Format> format, const std::string& event, const SdkFields& fields);

    bool consent() const { return consent_; }
    bool ageRestricted() const { return ageRestricted_; }
    bool doNotSell() const { return doNotSell_; }
    bool verbose() const { return verbose_; }
    const std::string& sdkKey() const { return sdkKey_; }
    int initCalls() const { return initCalls_; }

private:
    struct Unit {
        explicit Unit(AdOutcomes o) : outcomes(std::move(o)) {}
        AdOutcomes outcomes;
        std::weak_ptr<AdListener> listener;
        std::set<std::string> ready;
        bool rewards = false;
    };
    Unit& unit(Format format) { return format == Format::Rewarded ? rewarded_ : interstitial_; }
    void load(Unit& unit, const std::string& adUnitId);
    void show(Unit& unit, const std::string& adUnitId);
    void toListener(Unit& unit, int frames, std::function<void(AdListener&)> event);
    // The outcome's code as MAX reports codes (numbers); -1 with a warning for any other text.
    static int errorCode(const std::string& text);

    SdkSchedule& schedule_;
    Unit rewarded_;
    Unit interstitial_;
    std::weak_ptr<InitListener> initListener_;
    bool initFails_ = false;
    int initFrames_ = 1;
    int consentState_ = 2;
    bool initialized_ = false;
    bool consent_ = false;
    bool ageRestricted_ = false;
    bool doNotSell_ = false;
    bool verbose_ = false;
    std::string sdkKey_;
    int initCalls_ = 0;
};

}  // namespace fern
