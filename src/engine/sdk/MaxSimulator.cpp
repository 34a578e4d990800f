/*
 * Plays the part of the MAX SDK by turning loads, shows and injected events into listener calls on
 * later frames. Rewarded ads and interstitials run through the same load and show code, each with
 * its own outcomes, listener and set of ready ad units. A successful load adds the ad unit to that
 * set and a show takes it out again, so every showing needs a load before it. Scheduled callbacks
 * point into this object, which must outlive them.
 */
#include "engine/sdk/MaxSimulator.h"

#include <charconv>
#include <stdexcept>
#include <utility>

#include "engine/core/Log.h"

namespace fern {

MaxSimulator::MaxSimulator(SdkSchedule& schedule, const Settings& settings)
    : schedule_(schedule), rewarded_(AdOutcomes(settings, "max")),
      interstitial_(AdOutcomes(settings, "max_interstitial")) {
    // This flag is all that separates the formats in show(): interstitials leave it false and so
    // report no reward.
    rewarded_.rewards = true;
    initFails_ = settings.get("sdk_max_init", "ok") == "fail";
    initFrames_ = settings.getInt("sdk_max_init_frames", initFrames_);
    consentState_ = settings.getInt("sdk_max_consent_state", consentState_);
}

void MaxSimulator::initializeSdk() {
    // Counted before the possible throw, so failed attempts are included.
    ++initCalls_;
    if (initFails_) throw std::runtime_error("simulated MAX start-up failure");
    int state = consentState_;
    schedule_.after(initFrames_, [this, state] {
        initialized_ = true;
        if (auto l = initListener_.lock()) l->onSdkInitialized({state});
    });
}

int MaxSimulator::errorCode(const std::string& text) {
    int value = 0;
    auto [ptr, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
    // from_chars stops at the first character that doesn't fit, so the end pointer is compared as
    // well: "204" gives 204, while "204x" gives -1.
    if (text.empty() || ec != std::errc() || ptr != text.data() + text.size()) {
        Log::warning("MAX simulator: error code '" + text + "' is not a number, reporting -1");
        return -1;
    }
    return value;
}

void MaxSimulator::toListener(Unit& unit, int frames, std::function<void(AdListener&)> event) {
    // The listener is looked up when the event is due, so one set after the call still receives
    // it. If it has expired by then, the event is dropped silently.
    schedule_.after(frames, [&unit, event = std::move(event)] {
        if (auto l = unit.listener.lock()) event(*l);
    });
}

void MaxSimulator::load(Unit& unit, const std::string& adUnitId) {
    AdLoadOutcome o = unit.outcomes.nextLoad();
    // The code is parsed only for a failed load; a fill with a non-numeric code setting causes no
    // warning.
    int code = o.filled ? 0 : errorCode(o.errorCode);
    toListener(unit, o.frames, [this, &unit, adUnitId, o, code](AdListener& l) {
        if (!initialized_) {
            l.onAdLoadFailed(adUnitId, kNotInitializedCode);
        } else if (o.filled) {
            // Marked ready before the listener hears of it, so the listener can show the ad from
            // inside onAdLoaded. As this runs inside the event, a load without a live listener
            // leaves the unit not ready.
            unit.ready.insert(adUnitId);
            l.onAdLoaded(adUnitId, {o.network});
        } else {
            l.onAdLoadFailed(adUnitId, code);
        }
    });
}

void MaxSimulator::show(Unit& unit, const std::string& adUnitId) {
    // erase returns how many entries it removed, so 0 means the unit wasn't ready. Such a show
    // uses up no queued outcome, whereas a ready one loses its readiness even if the outcome is a
    // failure.
    if (!unit.ready.erase(adUnitId)) {
        toListener(unit, 1, [adUnitId](AdListener& l) { l.onAdDisplayFailed(adUnitId, -1); });
        return;
    }
    AdShowOutcome o = unit.outcomes.nextShow();
    if (o.kind == AdShowKind::Failed) {
        int code = errorCode(o.errorCode);
        toListener(unit, 1, [adUnitId, code](AdListener& l) { l.onAdDisplayFailed(adUnitId, code); });
        return;
    }
    // With 3 frames, end is 4: displayed on frame 1, reward on 4, hidden on 5, or hidden on 4 when
    // skipped. Counts below 1 are raised to 1, which keeps the closing events after displayed.
    int end = 1 + (o.frames < 1 ? 1 : o.frames);
    toListener(unit, 1, [adUnitId](AdListener& l) { l.onAdDisplayed(adUnitId); });
    if (o.kind == AdShowKind::Completed && unit.rewards) {
        toListener(unit, end, [adUnitId](AdListener& l) { l.onAdReceivedReward(adUnitId, {"coins", 1}); });
        ++end;
    }
    toListener(unit, end, [adUnitId](AdListener& l) { l.onAdHidden(adUnitId); });
}

bool MaxSimulator::inject(std::optional<Format> format, const std::string& event, const SdkFields& fields) {
    const std::string where = "MAX " + event + " event";
    if (!format) {
        if (event != "initialized") {
            Log::warning("MAX: no start-up event named '" + event + "'");
            return false;
        }
        int state = static_cast<int>(sdkInteger(fields, "consent", where).value_or(consentState_));
        // Bypasses initFails_ and initCalls_, so an injected start-up event initialises the
        // simulator even when initializeSdk() is set to throw.
        schedule_.after(1, [this, state] {
            initialized_ = true;
            if (auto l = initListener_.lock()) l->onSdkInitialized({state});
        });
        return true;
    }
    // Injected ad events reach the listener only: a "loaded" event doesn't make the unit ready,
    // and no queued outcome is consumed.
    Unit& u = unit(*format);
    std::string adUnit = sdkText(fields, "unit");
    std::function<void(AdListener&)> call;
    if (event == "loaded") {
        std::string network = sdkText(fields, "network");
        call = [adUnit, network](AdListener& l) { l.onAdLoaded(adUnit, {network}); };
    } else if (event == "loadFailed" || event == "displayFailed") {
        std::optional<std::int64_t> code = sdkInteger(fields, "code", where);
        if (!code) {
            Log::warning(where + " without a numeric error code is dropped");
            // True although nothing is sent, because the result says only whether the event name
            // was known.
            return true;
        }
        int c = static_cast<int>(*code);
        if (event == "loadFailed")
            call = [adUnit, c](AdListener& l) { l.onAdLoadFailed(adUnit, c); };
        else
            call = [adUnit, c](AdListener& l) { l.onAdDisplayFailed(adUnit, c); };
    } else if (event == "displayed") {
        call = [adUnit](AdListener& l) { l.onAdDisplayed(adUnit); };
    } else if (event == "clicked") {
        call = [adUnit](AdListener& l) { l.onAdClicked(adUnit); };
    } else if (event == "reward") {
        Reward reward{sdkText(fields, "label"), 0};
        if (auto amount = sdkInteger(fields, "amount", where)) reward.amount = static_cast<int>(*amount);
        call = [adUnit, reward](AdListener& l) { l.onAdReceivedReward(adUnit, reward); };
    } else if (event == "hidden") {
        call = [adUnit](AdListener& l) { l.onAdHidden(adUnit); };
    }
    // Still empty only if no branch above recognised the name.
    if (!call) {
        Log::warning("MAX: no ad event named '" + event + "'");
        return false;
    }
    toListener(u, 1, std::move(call));
    return true;
}

}  // namespace fern
