#pragma once

#include <map>
#include <memory>
#include <string>

#include "engine/core/Ref.h"
#include "engine/sdk/TopOnSdk.h"
#include "host/platform/AdVideoComponent.h"

namespace fern::host {

class TopOnManager;

// Rewarded video through TopOn, on the manager's object. The SDK's events become messages for the script
// function (see AdVideoComponent); while the application is paused or unfocused they wait, and when it comes
// back an ad still marked as playing is dropped and reported as a playback failure.
class TopOnRewardVideo : public AdVideoComponent {
public:
    FERN_OBJECT(TopOnRewardVideo, AdVideoComponent)

    // Forwards the SDK's events to its host while the host lives.
    class ATCallbackListener : public TopOnSdk::RewardedVideoListener {
    public:
        explicit ATCallbackListener(TopOnRewardVideo* host) : m_host(host) {}
        void onRewardedVideoAdLoaded(const std::string& placementId) override;
        void onRewardedVideoAdLoadFail(const std::string& placementId, const std::string& code,
                                       const std::string& message) override;
        void onRewardedVideoAdPlayStart(const std::string& placementId) override;
        void onRewardedVideoAdPlayEnd(const std::string& placementId) override;
        void onRewardedVideoAdPlayFail(const std::string& placementId, const std::string& code,
                                       const std::string& message) override;
        void onRewardedVideoAdPlayClosed(const std::string& placementId, bool isReward) override;
        void onRewardedVideoAdPlayClicked(const std::string& placementId) override;
        void onReward(const std::string& placementId) override;

    private:
        Ref<TopOnRewardVideo> m_host;
    };

    // The per-network settings given to the SDK for the placement at the first Load().
    static std::map<std::string, std::string> NetworkSettings();

    void SetVideoParm(const std::string& key, const std::string& value) { _parms[key] = value; }
    void SetADPlaceID(const std::string& id);
    void Load();
    bool ready();
    void show();
    void clean();

    void onApplicationPause(bool paused) override;
    void onApplicationFocus(bool focused) override;

    const std::map<std::string, std::string>& parms() const { return _parms; }

private:
    std::string placement() const;
    // The pending-message check when the application comes back.
    void CheckPending();

    std::map<std::string, std::string> _parms;
    std::shared_ptr<ATCallbackListener> m_listener;
};

}  // namespace fern::host
