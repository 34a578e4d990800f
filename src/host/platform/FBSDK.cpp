/*
 * Stores script functions in static slots, starts Facebook SDK operations, and turns their results
 * into a code and a text for the stored function. A request first replaces its slot, then looks up
 * the SDK; if the SDK is absent, a warning is logged and no request starts. Log-in and Graph
 * answers share one handler factory, while start-up and sharing have their own callbacks.
 */
#include "host/platform/FBSDK.h"

#include <utility>

#include "engine/core/Log.h"
#include "engine/sdk/Sdk.h"
#include "host/platform/OneShotCall.h"

namespace fern::host {

lua::LuaFunctionRef FBSDK::m_OnInitCompleteFunc;
lua::LuaFunctionRef FBSDK::m_OnHideUnityFunc;
lua::LuaFunctionRef FBSDK::m_OnLoginCompleteFunc;
lua::LuaFunctionRef FBSDK::m_OnGetMeFunc;
lua::LuaFunctionRef FBSDK::m_OnGetPictureFunc;
lua::LuaFunctionRef FBSDK::m_OnGetPictureUrlFunc;

namespace {
FacebookSdk* facebookSdk(const char* operation) {
    FacebookSdk* sdk = Sdk::current().facebook.get();
    if (!sdk) Log::warning(std::string("FBSDK.") + operation + ": the Facebook SDK is not available");
    return sdk;
}

// The handler of one Graph or log-in answer: the script function in `slot` at the time of the answer.
FacebookSdk::ResultHandler answerTo(lua::LuaFunctionRef& slot, std::string where) {
    // The slot is captured by reference, which stays valid because the slots are static members.
    // With two requests of one kind pending, both answers therefore go to the function stored
    // last.
    return [&slot, where = std::move(where)](const FacebookSdk::Result& result) {
        FBSDK::Answer answer = FBSDK::Describe(result);
        callKept(slot, where, answer.code, answer.text);
    };
}
}  // namespace

FBSDK::Answer FBSDK::Describe(const FacebookSdk::Result& result) {
    // The order decides when several conditions hold: a result with an error that is also
    // cancelled reports the error. An empty raw text counts as a failure only after both other
    // cases are ruled out, so a cancelled result with no text still says "Cancelled Response:".
    if (!result.error.empty()) return {0, "Error Response:\n" + result.error};
    if (result.cancelled) return {0, "Cancelled Response:\n" + result.raw};
    if (result.raw.empty()) return {0, "Empty Response\n"};
    return {1, result.raw};
}

void FBSDK::store(lua::LuaFunctionRef& slot, lua::LuaFunctionRef func) {
    lua::LuaFunctionRef old = std::exchange(slot, std::move(func));
    // Passing the function that is already stored must not release it, since the slot still refers
    // to it. Only a different previous function is let go.
    if (!(old == slot)) old.release();
}

void FBSDK::Init(lua::LuaFunctionRef onInitComplete, lua::LuaFunctionRef onHideUnity) {
    // Both functions are stored before the SDK is looked up, so they replace the old ones even
    // when start-up cannot proceed.
    store(m_OnInitCompleteFunc, std::move(onInitComplete));
    store(m_OnHideUnityFunc, std::move(onHideUnity));
    FacebookSdk* sdk = facebookSdk("Init");
    if (!sdk) return;
    sdk->init(
        [] {
            // The SDK is fetched again because this runs when start-up finishes, not necessarily
            // within Init. If it is gone or not initialized, the script function is not called.
            // Otherwise activation comes before the script hears of completion.
            FacebookSdk* fb = Sdk::current().facebook.get();
            if (!fb || !fb->isInitialized()) {
                Log::info("FBSDK Failed to Initialize the Facebook SDK");
                return;
            }
            fb->activateApp();
            callKept(m_OnInitCompleteFunc, "FBSDK init complete");
        },
        [](bool isGameShown) { Log::info(std::string("FBSDK hide event, game shown: ") + (isGameShown ? "true" : "false")); });
}

bool FBSDK::IsInitialized() {
    FacebookSdk* sdk = Sdk::current().facebook.get();
    return sdk && sdk->isInitialized();
}

bool FBSDK::IsLoggedIn() {
    FacebookSdk* sdk = Sdk::current().facebook.get();
    return sdk && sdk->isLoggedIn();
}

void FBSDK::LogInWithReadPermissions(lua::LuaFunctionRef OnLoginComplete) {
    store(m_OnLoginCompleteFunc, std::move(OnLoginComplete));
    if (FacebookSdk* sdk = facebookSdk("LogInWithReadPermissions"))
        sdk->logInWithReadPermissions({"public_profile"}, answerTo(m_OnLoginCompleteFunc, "FBSDK login"));
}

void FBSDK::Logout() {
    if (FacebookSdk* sdk = facebookSdk("Logout")) sdk->logOut();
}

std::string FBSDK::GetCurrentAccessToken() {
    FacebookSdk* sdk = facebookSdk("GetCurrentAccessToken");
    return sdk ? sdk->accessToken() : std::string();
}

void FBSDK::GetMe(lua::LuaFunctionRef OnGetMe) {
    store(m_OnGetMeFunc, std::move(OnGetMe));
    FacebookSdk* sdk = facebookSdk("GetMe");
    if (!sdk) return;
    // User id and token are read while the path is built, so a log-in that completes later does
    // not change this request. For user "42" the path starts "/42?fields=id,name".
    sdk->graphGet("/" + sdk->userId() + "?fields=id,name&access_token=" + sdk->accessToken(),
                  answerTo(m_OnGetMeFunc, "FBSDK GetMe"));
}

void FBSDK::GetPicture(lua::LuaFunctionRef OnGetPicture) {
    store(m_OnGetPictureFunc, std::move(OnGetPicture));
    if (FacebookSdk* sdk = facebookSdk("GetPicture")) sdk->graphGet("/me/picture", answerTo(m_OnGetPictureFunc, "FBSDK GetPicture"));
}

void FBSDK::GetPictureUrl(lua::LuaFunctionRef OnGetPictureUrl) {
    store(m_OnGetPictureUrlFunc, std::move(OnGetPictureUrl));
    if (FacebookSdk* sdk = facebookSdk("GetPictureUrl"))
        sdk->graphGet("/me/picture", answerTo(m_OnGetPictureUrlFunc, "FBSDK GetPictureUrl"));
}

std::string FBSDK::GetPictureUrlByAccessToken() {
    FacebookSdk* sdk = facebookSdk("GetPictureUrlByAccessToken");
    if (!sdk) return {};
    // This only builds the address and sends no request. No separator is inserted after
    // graphUrl(), so that value has to end in a slash.
    return sdk->graphUrl() + sdk->userId() + "/picture" + "?access_token=" + sdk->accessToken();
}

void FBSDK::ShareLink() {
    FacebookSdk* sdk = facebookSdk("ShareLink");
    if (!sdk) return;
    // The outcome is only logged and no script function is involved. As in Describe, an error
    // takes precedence over a cancellation.
    sdk->shareLink(kShareLink, "", "", [](const FacebookSdk::Result& result) {
        if (!result.error.empty())
            Log::info("Error - Check log for details");
        else if (result.cancelled)
            Log::info("Cancelled - Check log for details");
        else
            Log::info("Success - Check log for details");
    });
}

void FBSDK::reset() {
    for (lua::LuaFunctionRef* slot : {&m_OnInitCompleteFunc, &m_OnHideUnityFunc, &m_OnLoginCompleteFunc, &m_OnGetMeFunc,
                                      &m_OnGetPictureFunc, &m_OnGetPictureUrlFunc}) {
        // Each function is released before its slot is emptied, because afterwards the slot no
        // longer refers to it.
        slot->release();
        *slot = {};
    }
}

}  // namespace fern::host
