/*
 * Drives rewarded video ads through the TopOn SDK and turns its callbacks into script messages.
 * Load() installs the listener and asks for an ad, ready() and show() work on the manager's
 * current placement, and the listener queues a message for most events. The _playing flag ties the
 * parts together: the start of playback sets it, and a failure, close or reward clears it. When
 * the application returns with the flag still set, CheckPending() gives the ad up and reports a
 * failure.
 */
#include "host/platform/TopOnRewardVideo.h"

#include <nlohmann/json.hpp>

#include "engine/core/Log.h"
#include "engine/sdk/Sdk.h"
#include "host/platform/TopOnManager.h"

namespace fern::host {

namespace {
// Gives the SDK or null; the operation name only serves the warning, so callers just skip their
// work on null.
TopOnSdk* topOnSdk(const char* operation) {
    TopOnSdk* sdk = Sdk::current().topOn.get();
    if (!sdk) Log::warning(std::string("TopOnRewardVideo.") + operation + ": the TopOn SDK is not available");
    return sdk;
}
}  // namespace

std::map<std::string, std::string> TopOnRewardVideo::NetworkSettings() {
    std::map<std::string, std::string> settings;
    for (const char* network : {"2", "6", "5", "4", "3", "7", "9", "10", "11", "12"}) settings[network] = "{}";
    // A brace list of name and value pairs becomes a JSON object, and ordered_json keeps the
    // written order: here
    // {"orientation":1,"isSoundEnable":true,"isBackButtonImmediatelyEnable":false}.
    settings["13"] = nlohmann::ordered_json{
        {"orientation", 1}, {"isSoundEnable", true}, {"isBackButtonImmediatelyEnable", false}}.dump();
    settings["14"] = nlohmann::ordered_json{{"enableConfirmationDialog", false}, {"enableResultsDialog", false}}.dump();
    settings["15"] = nlohmann::ordered_json{{"requirePermission", true},
                                            {"orientation", 1},
                                            {"supportDeepLink", true},
                                            {"rewardName", "金币"},
                                            {"rewardCount", 1}}
                         .dump();
    return settings;
}

// Asks the manager each time, so a changed id counts from the next call on. It is empty when there
// is no manager.
std::string TopOnRewardVideo::placement() const {
    TopOnManager* manager = TopOnManager::Instance();
    return manager ? manager->PlacementId() : std::string();
}

void TopOnRewardVideo::SetADPlaceID(const std::string& id) {
    if (TopOnManager* manager = TopOnManager::Instance()) manager->SetPlacementId(id);
}

void TopOnRewardVideo::Load() {
    TopOnSdk* sdk = topOnSdk("Load");
    if (!sdk) return;
    std::string id = placement();
    // The listener doubles as the mark of the first load: it is installed once, together with the
    // network settings for the id current at that moment. Later calls only request an ad, with the
    // parameters collected so far.
    if (!m_listener) {
        m_listener = std::make_shared<ATCallbackListener>(this);
        sdk->setListener(m_listener);
        sdk->setExtra(id, NetworkSettings());
    }
    if (!id.empty()) sdk->loadVideoAd(id, _parms);
}

bool TopOnRewardVideo::ready() {
    TopOnSdk* sdk = topOnSdk("ready");
    // Without the SDK the test stops at the first operand and the answer is false.
    bool ready = sdk && sdk->hasAdReady(placement());
    Log::info(std::string("TopOnRewardVideo.ready: ") + (ready ? "true" : "false"));
    return ready;
}

void TopOnRewardVideo::show() {
    if (TopOnSdk* sdk = topOnSdk("show")) sdk->showAd(placement());
}

void TopOnRewardVideo::clean() {
    if (TopOnSdk* sdk = topOnSdk("clean")) sdk->cleanAd(placement());
}

void TopOnRewardVideo::onApplicationPause(bool paused) {
    if (paused) {
        m_paused = true;
        // The SDK is told of the pause only when a placement is set; the paused flag is set in
        // either case.
        std::string id = placement();
        if (!id.empty())
            if (TopOnSdk* sdk = topOnSdk("onApplicationPause")) sdk->onApplicationPause(id, true);
        return;
    }
    // Messages wait while the application is paused, so the flag must be cleared before
    // CheckPending() looks whether it may deliver.
    m_paused = false;
    CheckPending();
}

void TopOnRewardVideo::onApplicationFocus(bool focused) {
    if (!focused) {
        m_focus = false;
        return;
    }
    m_focus = true;
    std::string id = placement();
    if (!id.empty())
        if (TopOnSdk* sdk = topOnSdk("onApplicationFocus")) sdk->onApplicationFocus(id, true);
    CheckPending();
}

// Runs after both resume and regained focus, since either may come last; while messages still have
// to wait it changes nothing.
void TopOnRewardVideo::CheckPending() {
    if (!deliverable()) return;
    if (_playing) {
        // The ad never reported its end while the application was away.
        if (TopOnSdk* sdk = topOnSdk("CheckPending")) sdk->cleanAd(placement());
        // Queued before deliverPending(), so the failure follows the messages already waiting and
        // can go out in the same pass.
        queueMessage("onRewardedVideoAdPlayFail");
    }
    if (!deliverPending()) return;
    _playing = false;
}

void TopOnRewardVideo::ATCallbackListener::onRewardedVideoAdLoaded(const std::string&) {
    if (TopOnRewardVideo* h = m_host.get()) h->queueMessage("onRewardedVideoAdLoaded");
}

void TopOnRewardVideo::ATCallbackListener::onRewardedVideoAdLoadFail(const std::string&, const std::string& code,
                                                                     const std::string& message) {
    if (TopOnRewardVideo* h = m_host.get()) h->queueMessage("onRewardedVideoAdLoadFail", code, message);
}

void TopOnRewardVideo::ATCallbackListener::onRewardedVideoAdPlayStart(const std::string&) {
    if (TopOnRewardVideo* h = m_host.get()) {
        // The flag is set before the message goes out, so the state is already right when the
        // script hears of the start. This event is sent at once rather than queued.
        h->_playing = true;
        h->immediateMessage("onRewardedVideoAdPlayStart");
    }
}

void TopOnRewardVideo::ATCallbackListener::onRewardedVideoAdPlayEnd(const std::string&) {
    if (TopOnRewardVideo* h = m_host.get()) h->queueMessage("onRewardedVideoAdPlayEnd");
}

void TopOnRewardVideo::ATCallbackListener::onRewardedVideoAdPlayFail(const std::string&, const std::string& code,
                                                                     const std::string& message) {
    if (TopOnRewardVideo* h = m_host.get()) {
        h->_playing = false;
        h->queueMessage("onRewardedVideoAdPlayFail", code, message);
    }
}

void TopOnRewardVideo::ATCallbackListener::onRewardedVideoAdPlayClosed(const std::string&, bool isReward) {
    TopOnRewardVideo* h = m_host.get();
    // A close without a running ad is dropped. After start, reward and close, onReward() has
    // already queued the close with "1" and cleared the flag, so the script does not get a second
    // one.
    if (!h || !h->_playing) return;
    h->_playing = false;
    h->queueMessage("onRewardedVideoAdPlayClosed", isReward ? "1" : "0");
}

void TopOnRewardVideo::ATCallbackListener::onRewardedVideoAdPlayClicked(const std::string&) {
    if (TopOnRewardVideo* h = m_host.get()) h->queueMessage("onRewardedVideoAdPlayClicked");
}

void TopOnRewardVideo::ATCallbackListener::onReward(const std::string&) {
    TopOnRewardVideo* h = m_host.get();
    if (!h) return;
    h->queueMessage("onReward");
    // A reward during playback also counts as the close, with "1" for rewarded. If the close came
    // first, the flag is already down and only the reward is queued.
    if (h->_playing) {
        h->_playing = false;
        h->queueMessage("onRewardedVideoAdPlayClosed", "1");
    }
}

}  // namespace fern::host
