#pragma once

#include <memory>

#include "engine/sdk/AttributionSdk.h"
#include "engine/sdk/FacebookSdk.h"
#include "engine/sdk/MaxSdk.h"
#include "engine/sdk/PaymentSdk.h"
#include "engine/sdk/TopOnSdk.h"

namespace fern {

// The vendor SDKs the game reaches, chosen once at start-up (SdkSimulators::install on the desktop) and
// read by the platform bridges through Sdk::current(). A device that is not installed reads as null; the
// bridges then log and answer as if the SDK were absent.
struct SdkDevices {
    std::shared_ptr<TopOnSdk> topOn;
    std::shared_ptr<MaxSdk> max;
    std::shared_ptr<PaymentSdk> payment;
    std::shared_ptr<FacebookSdk> facebook;
    std::shared_ptr<AppsFlyerSdk> appsFlyer;
    std::shared_ptr<AdjustSdk> adjust;
};

class Sdk {
public:
    static const SdkDevices& current();
    // Returns the devices that were current, so a test can put them back.
    static SdkDevices setCurrent(SdkDevices devices);
};

}  // namespace fern
