#pragma once

#include <deque>
#include <optional>
#include <string>

#include "engine/core/Settings.h"
#include "engine/sdk/SdkFields.h"

namespace fern {

// What a simulated ad network answers to a load: a fill from a named network, or an error code and text.
struct AdLoadOutcome {
    bool filled = true;
    std::string errorCode = "-1";
    std::string message;
    std::string network = "Simulated";
    int frames = 2;  // frames from the load call to its answer
};

// How a simulated showing ends: played to the end (and rewarded), skipped (closed early, no reward), or not
// shown at all with an error.
enum class AdShowKind { Completed, Skipped, Failed };

struct AdShowOutcome {
    AdShowKind kind = AdShowKind::Completed;
    std::string errorCode = "-1";
    std::string message;
    int frames = 3;  // frames the video plays before it ends or is skipped
};

// "complete", "skip" or "fail"; nothing for any other text.
std::optional<AdShowKind> adShowKindFromName(const std::string& name);

// The outcomes of one simulated ad service: queued ones first, in order, then the defaults read from the
// settings sdk_<service>_load ("fill" or "fail"), _load_frames, _error_code, _error_message, _network,
// _show ("complete", "skip" or "fail") and _play_frames.
class AdOutcomes {
public:
    AdOutcomes() = default;
    AdOutcomes(const Settings& settings, const std::string& service);

    void queueLoad(AdLoadOutcome outcome) { loads_.push_back(std::move(outcome)); }
    void queueShow(AdShowOutcome outcome) { shows_.push_back(std::move(outcome)); }
    // From outside fields: "result" (fill / fail, or complete / skip / fail), "code", "message", "network",
    // "frames". False, with a warning, when the result is not one of those names.
    bool queueLoad(const SdkFields& fields);
    bool queueShow(const SdkFields& fields);

    AdLoadOutcome nextLoad();
    AdShowOutcome nextShow();
    const AdLoadOutcome& defaultLoad() const { return defaultLoad_; }
    const AdShowOutcome& defaultShow() const { return defaultShow_; }

private:
    AdLoadOutcome defaultLoad_;
    AdShowOutcome defaultShow_;
    std::deque<AdLoadOutcome> loads_;
    std::deque<AdShowOutcome> shows_;
};

}  // namespace fern
