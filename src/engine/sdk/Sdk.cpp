/*
 * Holds one process-wide set of devices in a function-local static, so it exists, all null, from
 * first use.
 */
#include "engine/sdk/Sdk.h"

#include <utility>

namespace fern {

namespace {
SdkDevices& currentSdkDevices() {
    static SdkDevices devices;
    return devices;
}
}  // namespace

const SdkDevices& Sdk::current() { return currentSdkDevices(); }

SdkDevices Sdk::setCurrent(SdkDevices devices) { return std::exchange(currentSdkDevices(), std::move(devices)); }

}  // namespace fern
