#pragma once

#include <string>
#include <vector>

#include "engine/core/Settings.h"
#include "engine/sdk/AttributionSdk.h"

namespace fern {

// Attribution in test mode: events are kept (for tests) and logged, never sent anywhere.
class AppsFlyerSimulator : public AppsFlyerSdk {
public:
    void trackEvent(const std::string& eventName, const std::map<std::string, std::string>& values) override;
    const std::vector<std::string>& events() const { return events_; }

private:
    std::vector<std::string> events_;
};

// Adjust is available only when sdk_adjust_available is on (default off, as on the devices the game ships to).
class AdjustSimulator : public AdjustSdk {
public:
    explicit AdjustSimulator(const Settings& settings);
    bool isAvailable() override { return available_; }
    void trackEvent(const std::string& eventToken) override;
    void trackRevenue(const std::string& eventToken, double amount, const std::string& currency) override;
    const std::vector<std::string>& events() const { return events_; }

private:
    bool available_ = false;
    std::vector<std::string> events_;
};

}  // namespace fern
