#pragma once

namespace fern::host {

// Names of the ad events the scripts share among themselves.
struct AdsConfig {
    static constexpr const char* ev_rewardAdLoadSuccess = "OnRewardAdLoadSuccess";
    static constexpr const char* ev_rewardAdLoadError = "OnRewardAdLoadError";
    static constexpr const char* ev_rewardAdPlayStart = "OnRewardAdShow";
    static constexpr const char* ev_rewardAdPlayError = "OnRewardAdPlayError";
    static constexpr const char* ev_rewardAdClosed = "OnRewardAdClosed";
};

// The shared ad callback entry; it does nothing with what it is given.
struct ATAdWrapper {
    static void InvokeCallback() {}
};

}  // namespace fern::host
