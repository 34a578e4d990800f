#pragma once

#include <map>
#include <string>

namespace fern {

// The two attribution SDKs: AppsFlyer takes named events with values, Adjust named events and revenue, and
// says whether it is available on this device.
class AppsFlyerSdk {
public:
    virtual ~AppsFlyerSdk() = default;
    virtual void trackEvent(const std::string& eventName, const std::map<std::string, std::string>& values) = 0;
};

class AdjustSdk {
public:
    virtual ~AdjustSdk() = default;
    virtual bool isAvailable() = 0;
    virtual void trackEvent(const std::string& eventToken) = 0;
    virtual void trackRevenue(const std::string& eventToken, double amount, const std::string& currency) = 0;
};

}  // namespace fern
