#pragma once

#include <memory>
#include <string>

#include "engine/core/Settings.h"
#include "engine/sdk/AttributionSimulators.h"
#include "engine/sdk/FacebookSimulator.h"
#include "engine/sdk/MaxSimulator.h"
#include "engine/sdk/PaymentSimulator.h"
#include "engine/sdk/Sdk.h"
#include "engine/sdk/SdkFields.h"
#include "engine/sdk/SdkSchedule.h"
#include "engine/sdk/TopOnSimulator.h"

namespace fern {

// Every SDK in test mode, as the desktop host and the tests run them: built from the settings (sdk_<service>_
// keys), installed as Sdk::current() for as long as this object lives, their events handed over by a frame
// hook once per frame. Tests and scripts reach each simulator to queue outcomes or send events on command.
class SdkSimulators {
public:
    explicit SdkSimulators(const Settings& settings);
    ~SdkSimulators();
    SdkSimulators(const SdkSimulators&) = delete;
    SdkSimulators& operator=(const SdkSimulators&) = delete;

    TopOnSimulator& topOn() { return *topOn_; }
    MaxSimulator& max() { return *max_; }
    PaymentSimulator& payment() { return *payment_; }
    FacebookSimulator& facebook() { return *facebook_; }
    AppsFlyerSimulator& appsFlyer() { return *appsFlyer_; }
    AdjustSimulator& adjust() { return *adjust_; }
    SdkSchedule& schedule() { return schedule_; }

    // Queues an outcome: service "topon", "max" or "max_interstitial" with kind "load" or "show", "payment"
    // with "pay", "facebook" with "login" or "share". Sends an event: inject(service, event, fields) for
    // "topon", "max" (start-up), "max_rewarded", "max_interstitial", "payment". Both return false, with a
    // warning, for names they do not know.
    bool queueOutcome(const std::string& service, const std::string& kind, const SdkFields& fields);
    bool inject(const std::string& service, const std::string& event, const SdkFields& fields);

private:
    SdkSchedule schedule_;
    std::shared_ptr<TopOnSimulator> topOn_;
    std::shared_ptr<MaxSimulator> max_;
    std::shared_ptr<PaymentSimulator> payment_;
    std::shared_ptr<FacebookSimulator> facebook_;
    std::shared_ptr<AppsFlyerSimulator> appsFlyer_;
    std::shared_ptr<AdjustSimulator> adjust_;
    SdkDevices previous_;
    int hook_ = 0;
};

}  // namespace fern
