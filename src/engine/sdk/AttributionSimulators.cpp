/*
 * Turns each tracked event into one text line, which is stored in call order and logged. Adjust
 * records events whether or not it reports itself available, so checking isAvailable() is left to
 * the caller.
 */
#include "engine/sdk/AttributionSimulators.h"

#include "engine/core/Log.h"

namespace fern {

void AppsFlyerSimulator::trackEvent(const std::string& eventName, const std::map<std::string, std::string>& values) {
    std::string line = eventName;
    // The map iterates in key order, so b=2 and a=1 give "name a=1 b=2".
    for (const auto& [k, v] : values) line += " " + k + "=" + v;
    events_.push_back(line);
    Log::info("AppsFlyer (simulated): " + line);
}

AdjustSimulator::AdjustSimulator(const Settings& settings)
    : available_(settings.getBool("sdk_adjust_available", false)) {}

void AdjustSimulator::trackEvent(const std::string& eventToken) {
    events_.push_back(eventToken);
    Log::info("Adjust (simulated): " + eventToken);
}

void AdjustSimulator::trackRevenue(const std::string& eventToken, double amount, const std::string& currency) {
    // std::to_string writes six decimals: 4.99 becomes "4.990000".
    std::string line = eventToken + " " + std::to_string(amount) + " " + currency;
    events_.push_back(line);
    Log::info("Adjust (simulated): " + line);
}

}  // namespace fern
