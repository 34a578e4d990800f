/*
 * Translates MAX ad events into script messages and issues load, ready and show requests for the
 * two ad formats. Each component subscribes a listener that holds a reference to it and ignores
 * events once it is gone. Display, reward and hidden events share two flags, _playing and
 * m_PlayingComplemented, which together decide what closing the ad reports. Ad unit ids come from
 * MaxManager at each request.
 */
#include "host/platform/MaxVideoComponent.h"

#include "engine/core/Log.h"
#include "engine/sdk/Sdk.h"
#include "host/platform/MaxManager.h"

namespace fern::host {

MaxSdk* MaxVideoComponent::sdk(const char* operation) {
    MaxSdk* sdk = Sdk::current().max.get();
    if (!sdk) Log::warning(std::string("MAX ") + operation + ": the MAX SDK is not available");
    return sdk;
}

void MaxVideoComponent::subscribe() {
    MaxSdk* max = sdk("subscribe");
    if (!max) return;
    // The SDK is handed only a weak pointer, so m_listener must hold the listener for as long as
    // events are wanted.
    m_listener = std::make_shared<Listener>(this);
    listenTo(*max, m_listener);
}

void MaxVideoComponent::Listener::onAdLoaded(const std::string&, const MaxSdk::AdInfo& info) {
    MaxVideoComponent* h = m_host.get();
    if (!h) return;
    h->networkName = info.networkName;
    // The suffix joins the format's prefix, giving "onRewardedVideoAdLoaded" for a rewarded ad.
    h->queueMessage(h->message("Loaded"), h->networkName);
}

void MaxVideoComponent::Listener::onAdLoadFailed(const std::string&, int errorCode) {
    if (MaxVideoComponent* h = m_host.get())
        h->queueMessage(h->message("LoadFail"), std::to_string(errorCode), std::to_string(errorCode));
}

void MaxVideoComponent::Listener::onAdDisplayFailed(const std::string&, int errorCode) {
    if (MaxVideoComponent* h = m_host.get()) h->immediateMessage(h->message("PlayFail"), std::to_string(errorCode));
}

void MaxVideoComponent::Listener::onAdDisplayed(const std::string&) {
    MaxVideoComponent* h = m_host.get();
    if (!h) return;
    h->_playing = true;
    h->immediateMessage(h->message("PlayStart"));
}

void MaxVideoComponent::Listener::onAdClicked(const std::string&) {
    if (MaxVideoComponent* h = m_host.get()) h->queueMessage(h->message("PlayClicked"));
}

void MaxVideoComponent::Listener::onAdReceivedReward(const std::string&, const MaxSdk::Reward&) {
    MaxVideoComponent* h = m_host.get();
    // A reward counts only between display and hiding, so one that arrives after the hidden event
    // is ignored and cannot mark the next ad as completed.
    if (!h || !h->_playing) return;
    h->m_PlayingComplemented = true;
    h->_playing = false;
}

void MaxVideoComponent::Listener::onAdHidden(const std::string&) {
    MaxVideoComponent* h = m_host.get();
    if (!h) return;
    // Displayed then hidden leaves _playing true and sends "0". Displayed, rewarded, then hidden
    // has moved the state to m_PlayingComplemented and sends "1". Hidden with neither flag set
    // sends nothing. Both flags are cleared afterwards, so a repeated hidden event is silent.
    const char* arg = h->_playing ? "0" : h->m_PlayingComplemented ? "1" : nullptr;
    h->_playing = false;
    h->m_PlayingComplemented = false;
    if (arg) h->queueMessage(h->message("PlayClosed"), arg);
}

namespace {
std::string maxUnit(bool rewarded) {
    MaxManager* manager = MaxManager::Instance();
    // Without a manager the unit id is empty, and the request is still passed to the SDK with it.
    if (!manager) return {};
    return rewarded ? manager->PlacementId() : manager->InterstitialId();
}
}  // namespace

void MaxRewardVideo::Load() {
    // Clearing the name keeps the previous fill's network from being reported while the new load
    // is pending.
    networkName.clear();
    if (MaxSdk* max = sdk("RewardVideo.Load")) max->loadRewardedAd(maxUnit(true));
}

bool MaxRewardVideo::ready() {
    MaxSdk* max = sdk("RewardVideo.ready");
    bool ready = max && max->isRewardedAdReady(maxUnit(true));
    Log::info(std::string("MaxRewardVideo.ready: ") + (ready ? "true" : "false"));
    return ready;
}

void MaxRewardVideo::show() {
    // Completion belongs to one showing, so a leftover mark is removed before the next starts.
    m_PlayingComplemented = false;
    if (MaxSdk* max = sdk("RewardVideo.show")) max->showRewardedAd(maxUnit(true));
}

void MaxInterstitialsVideo::Load() {
    networkName.clear();
    if (MaxSdk* max = sdk("InterstitialsVideo.Load")) max->loadInterstitial(maxUnit(false));
}

bool MaxInterstitialsVideo::ready() {
    MaxSdk* max = sdk("InterstitialsVideo.ready");
    bool ready = max && max->isInterstitialReady(maxUnit(false));
    Log::info(std::string("MaxInterstitialsVideo.ready: ") + (ready ? "true" : "false"));
    return ready;
}

void MaxInterstitialsVideo::show() {
    m_PlayingComplemented = false;
    // The id is read again here, so changing it after Load makes this ask for the new unit.
    if (MaxSdk* max = sdk("InterstitialsVideo.show")) max->showInterstitial(maxUnit(false));
}

}  // namespace fern::host
