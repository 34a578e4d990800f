/*
 * Imitates the ad SDK by answering calls with listener events put on the shared schedule. Start-up
 * sets a flag that loads check, a filled load marks its placement ready, and a show uses up that
 * mark before playing its sequence of events. Results come from the settings or the outcome
 * queues, while counters and the last arguments are kept for tests to read.
 */
#include "engine/sdk/TopOnSimulator.h"

#include <utility>

#include "engine/core/Log.h"

namespace fern {

TopOnSimulator::TopOnSimulator(SdkSchedule& schedule, const Settings& settings)
    : schedule_(schedule), outcomes_(settings, "topon") {
    // Only the exact text "fail" makes start-up fail; the numeric and boolean settings fall back
    // to the members' initial values.
    initFails_ = settings.get("sdk_topon_init", "ok") == "fail";
    initFrames_ = settings.getInt("sdk_topon_init_frames", initFrames_);
    gdprLevel_ = settings.getInt("sdk_topon_gdpr_level", gdprLevel_);
    euTraffic_ = settings.getBool("sdk_topon_eu_traffic", euTraffic_);
}

void TopOnSimulator::initSDK(const std::string& appId, const std::string& /*appKey*/,
                             std::weak_ptr<InitListener> listener) {
    ++initCalls_;
    appId_ = appId;
    bool fails = initFails_;
    // Success is recorded before the listener is looked up, so the SDK counts as started even when
    // the listener is gone, and initSuccess already sees it.
    schedule_.after(initFrames_, [this, listener = std::move(listener), fails] {
        if (!fails) started_ = true;
        auto l = listener.lock();
        if (!l) return;
        if (fails)
            l->initFail("simulated start-up failure");
        else
            l->initSuccess();
    });
}

void TopOnSimulator::setListener(std::weak_ptr<RewardedVideoListener> listener) { listener_ = std::move(listener); }

void TopOnSimulator::setExtra(const std::string& placementId, const StringMap& extra) {
    extras_[placementId] = extra;
}

// The event captures this object, so the schedule must be cleared before the simulator is
// destroyed. Without a live listener the event body is skipped, along with any state change inside
// it.
void TopOnSimulator::toListener(int frames, std::function<void(RewardedVideoListener&)> event) {
    schedule_.after(frames, [this, event = std::move(event)] {
        // Looked up at delivery: the game may have set another listener meanwhile.
        if (auto l = listener_.lock()) event(*l);
    });
}

void TopOnSimulator::loadVideoAd(const std::string& placementId, const StringMap& params) {
    ++loadCalls_;
    loadParams_[placementId] = params;
    // The outcome is taken at the call, even if the load then fails for lack of start-up, so
    // queued outcomes match loads in call order.
    AdLoadOutcome o = outcomes_.nextLoad();
    toListener(o.frames, [this, placementId, o](RewardedVideoListener& l) {
        // Start-up is checked at delivery: if both are called in one frame, with start-up due
        // after 1 frame and the load after 2, the load can still fill.
        if (!started_) {
            l.onRewardedVideoAdLoadFail(placementId, kNotStartedCode, "the SDK has not been started");
        } else if (o.filled) {
            // Marked before the callback, so the listener can call showAd from inside it.
            ready_.insert(placementId);
            l.onRewardedVideoAdLoaded(placementId);
        } else {
            l.onRewardedVideoAdLoadFail(placementId, o.errorCode, o.message);
        }
    });
}

bool TopOnSimulator::hasAdReady(const std::string& placementId) { return ready_.count(placementId) > 0; }

void TopOnSimulator::showAd(const std::string& placementId) {
    // Erasing spends the fill whatever the outcome, so a second show needs another load. An
    // unready show takes nothing from the outcome queue.
    if (!ready_.erase(placementId)) {
        toListener(1, [placementId](RewardedVideoListener& l) {
            l.onRewardedVideoAdPlayFail(placementId, "-1", "no ad ready for " + placementId);
        });
        return;
    }
    AdShowOutcome o = outcomes_.nextShow();
    if (o.kind == AdShowKind::Failed) {
        toListener(1, [placementId, o](RewardedVideoListener& l) {
            l.onRewardedVideoAdPlayFail(placementId, o.errorCode, o.message);
        });
        return;
    }
    // Playback lasts at least one frame past the start. A completed show with 3 frames starts at
    // 1, ends and rewards at 4 and closes at 5; with 0 frames these fall at 1, 2 and 3.
    int end = 1 + (o.frames < 1 ? 1 : o.frames);
    toListener(1, [placementId](RewardedVideoListener& l) { l.onRewardedVideoAdPlayStart(placementId); });
    if (o.kind == AdShowKind::Completed) {
        toListener(end, [placementId](RewardedVideoListener& l) { l.onRewardedVideoAdPlayEnd(placementId); });
        toListener(end, [placementId](RewardedVideoListener& l) { l.onReward(placementId); });
        toListener(end + 1,
                   [placementId](RewardedVideoListener& l) { l.onRewardedVideoAdPlayClosed(placementId, true); });
    } else {
        toListener(end,
                   [placementId](RewardedVideoListener& l) { l.onRewardedVideoAdPlayClosed(placementId, false); });
    }
}

void TopOnSimulator::cleanAd(const std::string& placementId) { ready_.erase(placementId); }

void TopOnSimulator::onApplicationPause(const std::string& /*placementId*/, bool /*paused*/) { ++pauseNotices_; }

void TopOnSimulator::onApplicationFocus(const std::string& /*placementId*/, bool /*focused*/) { ++focusNotices_; }

// Only the listener is told: an injected "loaded" does not make hasAdReady true.
bool TopOnSimulator::inject(const std::string& event, const SdkFields& fields) {
    std::string placement = sdkText(fields, "placement");
    std::string code = sdkText(fields, "code");
    std::string message = sdkText(fields, "message");
    std::function<void(RewardedVideoListener&)> call;
    if (event == "loaded")
        call = [=](RewardedVideoListener& l) { l.onRewardedVideoAdLoaded(placement); };
    else if (event == "loadFail")
        call = [=](RewardedVideoListener& l) { l.onRewardedVideoAdLoadFail(placement, code, message); };
    else if (event == "playStart")
        call = [=](RewardedVideoListener& l) { l.onRewardedVideoAdPlayStart(placement); };
    else if (event == "playEnd")
        call = [=](RewardedVideoListener& l) { l.onRewardedVideoAdPlayEnd(placement); };
    else if (event == "playFail")
        call = [=](RewardedVideoListener& l) { l.onRewardedVideoAdPlayFail(placement, code, message); };
    else if (event == "closed") {
        std::string reward = sdkText(fields, "reward", "0");
        if (reward != "0" && reward != "1")
            Log::warning("TopOn closed event: field 'reward' is not 1 or 0: '" + reward + "', read as 0");
        bool isReward = reward == "1";
        call = [=](RewardedVideoListener& l) { l.onRewardedVideoAdPlayClosed(placement, isReward); };
    } else if (event == "clicked")
        call = [=](RewardedVideoListener& l) { l.onRewardedVideoAdPlayClicked(placement); };
    else if (event == "reward")
        call = [=](RewardedVideoListener& l) { l.onReward(placement); };
    if (!call) {
        Log::warning("TopOn: no event named '" + event + "'");
        return false;
    }
    toListener(1, std::move(call));
    return true;
}

}  // namespace fern
