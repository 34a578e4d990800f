/*
 * Fills one default load and one default show outcome from the service's settings, then hands
 * outcomes out one at a time. Queued entries start as copies of those defaults, so fields override
 * only what they carry. Loads and shows have separate queues; taking an outcome removes it from
 * its queue, while a default can be handed out any number of times.
 */
#include "engine/sdk/AdOutcomes.h"

#include <utility>

#include "engine/core/Log.h"

namespace fern {

std::optional<AdShowKind> adShowKindFromName(const std::string& name) {
    if (name == "complete") return AdShowKind::Completed;
    if (name == "skip") return AdShowKind::Skipped;
    if (name == "fail") return AdShowKind::Failed;
    return std::nullopt;
}

AdOutcomes::AdOutcomes(const Settings& settings, const std::string& service) {
    std::string prefix = "sdk_" + service + "_";
    std::string load = settings.get(prefix + "load", "fill");
    if (load != "fill" && load != "fail")
        Log::warning("setting " + prefix + "load: '" + load + "' is neither fill nor fail, using fill");
    // Only "fail" turns filling off, so a misspelt "fial" warns above and still fills.
    defaultLoad_.filled = load != "fail";
    // The member is its own fallback, which keeps the initial 2 frames when the setting is absent.
    defaultLoad_.frames = settings.getInt(prefix + "load_frames", defaultLoad_.frames);
    defaultLoad_.errorCode = settings.get(prefix + "error_code", defaultLoad_.errorCode);
    defaultLoad_.message = settings.get(prefix + "error_message", "simulated no fill");
    defaultLoad_.network = settings.get(prefix + "network", defaultLoad_.network);
    std::string show = settings.get(prefix + "show", "complete");
    std::optional<AdShowKind> kind = adShowKindFromName(show);
    if (!kind) Log::warning("setting " + prefix + "show: '" + show + "' is not complete, skip or fail, using complete");
    defaultShow_.kind = kind.value_or(AdShowKind::Completed);
    defaultShow_.frames = settings.getInt(prefix + "play_frames", defaultShow_.frames);
    // Shows reuse the load's error code, so this must follow the reading of defaultLoad_. The
    // error_message key is shared too; only the fallback text differs.
    defaultShow_.errorCode = defaultLoad_.errorCode;
    defaultShow_.message = settings.get(prefix + "error_message", "simulated display failure");
}

bool AdOutcomes::queueLoad(const SdkFields& fields) {
    AdLoadOutcome o = defaultLoad_;
    // The fallback is "fill" and not the configured default: with the load setting on "fail",
    // fields without a result still queue a fill.
    std::string result = sdkText(fields, "result", "fill");
    if (result != "fill" && result != "fail") {
        Log::warning("ad load outcome: result '" + result + "' is neither fill nor fail");
        return false;
    }
    o.filled = result == "fill";
    o.errorCode = sdkText(fields, "code", o.errorCode);
    o.message = sdkText(fields, "message", o.message);
    o.network = sdkText(fields, "network", o.network);
    if (auto frames = sdkInteger(fields, "frames", "ad load outcome")) o.frames = static_cast<int>(*frames);
    loads_.push_back(std::move(o));
    return true;
}

bool AdOutcomes::queueShow(const SdkFields& fields) {
    AdShowOutcome o = defaultShow_;
    std::string result = sdkText(fields, "result", "complete");
    // The name is checked before anything is pushed, so a rejected result leaves the queue as it
    // was.
    std::optional<AdShowKind> kind = adShowKindFromName(result);
    if (!kind) {
        Log::warning("ad show outcome: result '" + result + "' is not complete, skip or fail");
        return false;
    }
    o.kind = *kind;
    o.errorCode = sdkText(fields, "code", o.errorCode);
    o.message = sdkText(fields, "message", o.message);
    if (auto frames = sdkInteger(fields, "frames", "ad show outcome")) o.frames = static_cast<int>(*frames);
    shows_.push_back(std::move(o));
    return true;
}

AdLoadOutcome AdOutcomes::nextLoad() {
    if (loads_.empty()) return defaultLoad_;
    // The front is moved out before pop_front destroys it. With fail and fill queued, three calls
    // give fail, fill, then the default.
    AdLoadOutcome o = std::move(loads_.front());
    loads_.pop_front();
    return o;
}

AdShowOutcome AdOutcomes::nextShow() {
    if (shows_.empty()) return defaultShow_;
    AdShowOutcome o = std::move(shows_.front());
    shows_.pop_front();
    return o;
}

}  // namespace fern
