#pragma once

#include <map>
#include <memory>
#include <set>
#include <string>

#include "engine/core/Settings.h"
#include "engine/sdk/AdOutcomes.h"
#include "engine/sdk/SdkFields.h"
#include "engine/sdk/SdkSchedule.h"
#include "engine/sdk/TopOnSdk.h"

namespace fern {

// TopOn in test mode on the desktop. Start-up answers after sdk_topon_init_frames (default 1) with success,
// or with failure when sdk_topon_init is "fail". A load before a successful start-up fails; any other load
// answers with the next AdOutcomes load, and a fill makes the placement ready. A show of a ready placement plays: start on the next frame, then after the outcome's
// frames either end + reward + close(rewarded) (complete) or close(not rewarded) (skip); a failed or unready
// show reports a playback failure. What the game handed over (channel, extras, pause) is kept for tests.
class TopOnSimulator : public TopOnSdk {
public:
    // A load before the SDK's start-up has succeeded fails with this code.
    static constexpr const char* kNotStartedCode = "-1";

    TopOnSimulator(SdkSchedule& schedule, const Settings& settings);

    void setChannel(const std::string& channel) override { channel_ = channel; }
    void initCustomMap(const StringMap& customMap) override { customMap_ = customMap; }
    void setLogDebug(bool debug) override { debug_ = debug; }
    int getGDPRLevel() override { return gdprLevel_; }
    bool isEUTraffic() override { return euTraffic_; }
    void initSDK(const std::string& appId, const std::string& appKey,
                 std::weak_ptr<InitListener> listener) override;

    void setListener(std::weak_ptr<RewardedVideoListener> listener) override;
    void setExtra(const std::string& placementId, const StringMap& extra) override;
    void loadVideoAd(const std::string& placementId, const StringMap& params) override;
    bool hasAdReady(const std::string& placementId) override;
    void showAd(const std::string& placementId) override;
    void cleanAd(const std::string& placementId) override;
    void onApplicationPause(const std::string& placementId, bool paused) override;
    void onApplicationFocus(const std::string& placementId, bool focused) override;

    AdOutcomes& outcomes() { return outcomes_; }
    // Sends one listener event by name on the next frame, as the SDK would ("loaded", "loadFail", "playStart",
    // "playEnd", "playFail", "closed", "clicked", "reward"; fields "placement", "code", "message", "reward"
    // as "1"/"0"). False, with a warning, for an unknown name; malformed fields are logged and read as empty.
    bool inject(const std::string& event, const SdkFields& fields);

    const std::string& channel() const { return channel_; }
    const StringMap& customMap() const { return customMap_; }
    bool debug() const { return debug_; }
    int initCalls() const { return initCalls_; }
    bool started() const { return started_; }
    const std::string& appId() const { return appId_; }
    const std::map<std::string, StringMap>& extras() const { return extras_; }
    const std::map<std::string, StringMap>& loadParams() const { return loadParams_; }
    int loadCalls() const { return loadCalls_; }
    bool listenerSet() const { return !listener_.expired(); }
    int pauseNotices() const { return pauseNotices_; }
    int focusNotices() const { return focusNotices_; }

private:
    void toListener(int frames, std::function<void(RewardedVideoListener&)> event);

    SdkSchedule& schedule_;
    AdOutcomes outcomes_;
    bool initFails_ = false;
    bool started_ = false;
    int initFrames_ = 1;
    int gdprLevel_ = 0;
    bool euTraffic_ = false;
    std::string channel_;
    StringMap customMap_;
    bool debug_ = false;
    int initCalls_ = 0;
    std::string appId_;
    std::weak_ptr<RewardedVideoListener> listener_;
    std::map<std::string, StringMap> extras_;
    std::map<std::string, StringMap> loadParams_;
    std::set<std::string> ready_;
    int loadCalls_ = 0;
    int pauseNotices_ = 0;
    int focusNotices_ = 0;
};

}  // namespace fern
