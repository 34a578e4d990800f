/*
 * Answers each Facebook request through the shared schedule, frames_ frames after the call.
 * Log-ins and shares settle their outcome when called, while the initialised and logged-in flags
 * are read only when the answer is due. Requests are recorded at once, so they can be inspected
 * before any answer arrives. The callbacks for start-up, log-in and graph reads hold this object's
 * pointer, so it must still exist when the schedule runs them.
 */
#include "engine/sdk/FacebookSimulator.h"

#include <nlohmann/json.hpp>
#include <utility>

#include "engine/core/Log.h"

namespace fern {

// An unknown name leaves the outcome argument untouched; the constructor relies on this to keep
// its defaults.
bool FacebookSimulator::outcomeFromName(const std::string& name, Outcome& outcome) {
    if (name == "success")
        outcome = Outcome::Success;
    else if (name == "cancel")
        outcome = Outcome::Cancel;
    else if (name == "error")
        outcome = Outcome::Error;
    else
        return false;
    return true;
}

FacebookSimulator::FacebookSimulator(SdkSchedule& schedule, const Settings& settings) : schedule_(schedule) {
    frames_ = settings.getInt("sdk_facebook_frames", frames_);
    initFails_ = settings.get("sdk_facebook_init", "ok") == "fail";
    userId_ = settings.get("sdk_facebook_user_id", userId_);
    userName_ = settings.get("sdk_facebook_user_name", userName_);
    // The first entry spells out std::pair so that the second, a bare brace list, can take the
    // same type. Each pair ties a setting to the member it fills.
    for (auto [key, target] : {std::pair{"sdk_facebook_login", &defaultLogin_}, {"sdk_facebook_share", &defaultShare_}}) {
        std::string name = settings.get(key, "success");
        // After a bad name the target keeps its initial Success, so the warning is the only
        // effect.
        if (!outcomeFromName(name, *target))
            Log::warning(std::string("setting ") + key + ": '" + name + "' is not success, cancel or error");
    }
}

FacebookSimulator::Outcome FacebookSimulator::next(std::deque<Outcome>& queue, Outcome fallback) {
    if (queue.empty()) return fallback;
    Outcome o = queue.front();
    queue.pop_front();
    return o;
}

void FacebookSimulator::init(std::function<void()> onInitComplete, std::function<void(bool)> /*onHideUnity*/) {
    schedule_.after(frames_, [this, done = std::move(onInitComplete)] {
        // The completion callback runs after a failed start-up too, so callers have to ask
        // isInitialized() for the result.
        initialized_ = !initFails_;
        if (done) done();
    });
}

void FacebookSimulator::logInWithReadPermissions(const std::vector<std::string>& permissions, ResultHandler handler) {
    permissions_ = permissions;
    // Taking the outcome now gives overlapping log-ins their outcomes in call order. It is used up
    // even if the answer turns out to be "not initialised".
    Outcome o = next(logins_, defaultLogin_);
    schedule_.after(frames_, [this, o, handler = std::move(handler)] {
        Result r;
        // Checked when the answer is due: a log-in requested before start-up finished can still
        // succeed if start-up completes in between.
        if (!initialized_) {
            r.error = "the SDK is not initialised";
        } else if (o == Outcome::Error) {
            r.error = "simulated log-in error";
        } else if (o == Outcome::Cancel) {
            r.cancelled = true;
            r.raw = R"({"cancelled":true})";
        } else {
            // Must be set before accessToken() is called below, which returns an empty token while
            // nobody is logged in. The default user gets "sim-token-1000001".
            loggedIn_ = true;
            r.raw = nlohmann::json{{"access_token", accessToken()}, {"user_id", userId_}}.dump();
        }
        if (handler) handler(r);
    });
}

void FacebookSimulator::graphGet(const std::string& query, ResultHandler handler) {
    queries_.push_back(query);
    schedule_.after(frames_, [this, query, handler = std::move(handler)] {
        Result r;
        // A log-out between the request and its answer makes the read fail.
        if (!loggedIn_)
            r.error = "no user is logged in";
        else if (query.rfind("/me/picture", 0) == 0)
            r.raw = nlohmann::json{{"data", {{"url", graphUrl() + userId_ + "/picture"}}}}.dump();
        else
            r.raw = nlohmann::json{{"id", userId_}, {"name", userName_}}.dump();
        if (handler) handler(r);
    });
}

void FacebookSimulator::shareLink(const std::string& link, const std::string& /*title*/,
                                  const std::string& /*description*/, ResultHandler handler) {
    sharedLinks_.push_back(link);
    Outcome o = next(shares_, defaultShare_);
    // A share depends on its outcome alone; neither start-up nor log-in state is consulted, so the
    // callback needs no pointer to the simulator.
    schedule_.after(frames_, [o, link, handler = std::move(handler)] {
        Result r;
        if (o == Outcome::Error)
            r.error = "simulated share error";
        else if (o == Outcome::Cancel)
            r.cancelled = true;
        else
            r.raw = nlohmann::json{{"postId", "sim-post"}, {"link", link}}.dump();
        if (handler) handler(r);
    });
}

}  // namespace fern
