#pragma once

#include <deque>
#include <string>
#include <vector>

#include "engine/core/Settings.h"
#include "engine/sdk/FacebookSdk.h"
#include "engine/sdk/SdkFields.h"
#include "engine/sdk/SdkSchedule.h"

namespace fern {

// Facebook in test mode. Start-up completes after sdk_facebook_frames frames (default 1), initialised unless
// sdk_facebook_init is "fail". A log-in takes the next queued outcome, else sdk_facebook_login ("success",
// "cancel" or "error"); a success logs in the user sdk_facebook_user_id / sdk_facebook_user_name with a
// token. Graph reads answer the user's id and name, or the picture address, and fail when nobody is logged
// in. Shares take the next queued outcome, else sdk_facebook_share.
class FacebookSimulator : public FacebookSdk {
public:
    enum class Outcome { Success, Cancel, Error };

    FacebookSimulator(SdkSchedule& schedule, const Settings& settings);

    void init(std::function<void()> onInitComplete, std::function<void(bool)> onHideUnity) override;
    bool isInitialized() override { return initialized_; }
    void activateApp() override { ++activations_; }
    bool isLoggedIn() override { return loggedIn_; }
    void logInWithReadPermissions(const std::vector<std::string>& permissions, ResultHandler handler) override;
    void logOut() override { loggedIn_ = false; }
    std::string accessToken() override { return loggedIn_ ? "sim-token-" + userId_ : std::string(); }
    std::string userId() override { return loggedIn_ ? userId_ : std::string(); }
    void graphGet(const std::string& query, ResultHandler handler) override;
    std::string graphUrl() override { return "https://graph.facebook.com/"; }
    void shareLink(const std::string& link, const std::string& title, const std::string& description,
                   ResultHandler handler) override;

    void queueLogin(Outcome outcome) { logins_.push_back(outcome); }
    void queueShare(Outcome outcome) { shares_.push_back(outcome); }
    // "success", "cancel" or "error".
    static bool outcomeFromName(const std::string& name, Outcome& outcome);

    const std::vector<std::string>& permissions() const { return permissions_; }
    const std::vector<std::string>& queries() const { return queries_; }
    const std::vector<std::string>& sharedLinks() const { return sharedLinks_; }
    int activations() const { return activations_; }

private:
    Outcome next(std::deque<Outcome>& queue, Outcome fallback);

    SdkSchedule& schedule_;
    int frames_ = 1;
    bool initFails_ = false;
    bool initialized_ = false;
    bool loggedIn_ = false;
    std::string userId_ = "1000001";
    std::string userName_ = "Sim Player";
    Outcome defaultLogin_ = Outcome::Success;
    Outcome defaultShare_ = Outcome::Success;
    std::deque<Outcome> logins_;
    std::deque<Outcome> shares_;
    std::vector<std::string> permissions_;
    std::vector<std::string> queries_;
    std::vector<std::string> sharedLinks_;
    int activations_ = 0;
};

}  // namespace fern
