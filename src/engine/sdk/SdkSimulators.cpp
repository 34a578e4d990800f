/*
 * Builds the simulators, most of them around one shared schedule, and makes them the current
 * devices until destruction puts the earlier set back. Simulated calls leave their events in the
 * schedule, and a frame hook pumps it. Two name-driven entry points turn texts from tests or
 * scripts into calls on the matching simulator: one prepares the results of later calls, the other
 * sends an event directly.
 */
#include "engine/sdk/SdkSimulators.h"

#include <cstdint>

#include "engine/core/Engine.h"
#include "engine/core/FrameHooks.h"
#include "engine/core/Log.h"
#include "engine/sdk/Sdk.h"

namespace fern {

namespace {
// The engine's frame count: events wait for a later frame whatever phase of the frame caused them.
std::uint64_t engineFrame() {
    // Without an engine the count stays 0 while an event is due at frame 1 or later, so nothing
    // runs until an engine exists.
    Engine* engine = Engine::current();
    return engine ? static_cast<std::uint64_t>(engine->time().frameCount()) : 0;
}
}  // namespace

// The schedule has to stay the first member: the TopOn and payment simulators keep a reference to
// it, and members are built in declaration order and destroyed in reverse.
SdkSimulators::SdkSimulators(const Settings& settings)
    : schedule_(engineFrame), topOn_(std::make_shared<TopOnSimulator>(schedule_, settings)),
      max_(std::make_shared<MaxSimulator>(schedule_, settings)),
      payment_(std::make_shared<PaymentSimulator>(schedule_, settings)),
      facebook_(std::make_shared<FacebookSimulator>(schedule_, settings)),
      appsFlyer_(std::make_shared<AppsFlyerSimulator>()),
      adjust_(std::make_shared<AdjustSimulator>(settings)) {
    previous_ = Sdk::setCurrent({topOn_, max_, payment_, facebook_, appsFlyer_, adjust_});
    hook_ = FrameHooks::add([this] { schedule_.pump(); }, "sdk simulators");
}

SdkSimulators::~SdkSimulators() {
    // The hook captures this object, so it goes before anything it pumps is torn down.
    FrameHooks::remove(hook_);
    schedule_.clear();  // pending events point into the simulators
    Sdk::setCurrent(previous_);
}

bool SdkSimulators::queueOutcome(const std::string& service, const std::string& kind, const SdkFields& fields) {
    // Plain "max" means the rewarded format here, while inject passes it on with no format.
    AdOutcomes* ads = service == "topon"              ? &topOn_->outcomes()
                      : service == "max"              ? &max_->outcomes(MaxSimulator::Format::Rewarded)
                      : service == "max_interstitial" ? &max_->outcomes(MaxSimulator::Format::Interstitial)
                                                      : nullptr;
    // An ad service with a kind other than these two falls through to the warning at the end.
    if (ads && kind == "load") return ads->queueLoad(fields);
    if (ads && kind == "show") return ads->queueShow(fields);
    if (service == "payment" && kind == "pay") return payment_->queue(fields);
    if (service == "facebook" && (kind == "login" || kind == "share")) {
        FacebookSimulator::Outcome outcome;
        std::string result = sdkText(fields, "result", "success");
        if (!FacebookSimulator::outcomeFromName(result, outcome)) {
            Log::warning("facebook outcome: result '" + result + "' is not success, cancel or error");
            return false;
        }
        if (kind == "login")
            facebook_->queueLogin(outcome);
        else
            facebook_->queueShare(outcome);
        return true;
    }
    Log::warning("SDK simulators: no outcome '" + kind + "' for service '" + service + "'");
    return false;
}

bool SdkSimulators::inject(const std::string& service, const std::string& event, const SdkFields& fields) {
    if (service == "topon") return topOn_->inject(event, fields);
    if (service == "max") return max_->inject(std::nullopt, event, fields);
    if (service == "max_rewarded") return max_->inject(MaxSimulator::Format::Rewarded, event, fields);
    if (service == "max_interstitial") return max_->inject(MaxSimulator::Format::Interstitial, event, fields);
    if (service == "payment") return payment_->inject(fields);
    Log::warning("SDK simulators: no service '" + service + "' takes events");
    return false;
}

}  // namespace fern
