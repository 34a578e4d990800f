#pragma once

#include <functional>
#include <string>
#include <vector>

namespace fern {

// The Facebook SDK as the game uses it: start-up, log-in with read permissions, the access token, Graph API
// reads and the link share dialog. Every answer comes on a later frame.
class FacebookSdk {
public:
    // One answer: an error text, or cancelled, or the raw JSON result (possibly empty).
    struct Result {
        std::string error;
        bool cancelled = false;
        std::string raw;
    };
    using ResultHandler = std::function<void(const Result&)>;

    virtual ~FacebookSdk() = default;

    virtual void init(std::function<void()> onInitComplete, std::function<void(bool isGameShown)> onHideUnity) = 0;
    virtual bool isInitialized() = 0;
    virtual void activateApp() = 0;
    virtual bool isLoggedIn() = 0;
    virtual void logInWithReadPermissions(const std::vector<std::string>& permissions, ResultHandler handler) = 0;
    virtual void logOut() = 0;
    // Empty when nobody is logged in.
    virtual std::string accessToken() = 0;
    virtual std::string userId() = 0;
    // A Graph API GET of `query` (a path with its query string).
    virtual void graphGet(const std::string& query, ResultHandler handler) = 0;
    // The Graph API's base address, ending in "/".
    virtual std::string graphUrl() = 0;
    virtual void shareLink(const std::string& link, const std::string& title, const std::string& description,
                           ResultHandler handler) = 0;
};

}  // namespace fern
