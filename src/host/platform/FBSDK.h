#pragma once

#include <string>

#include "engine/lua/LuaFunctionRef.h"
#include "engine/sdk/FacebookSdk.h"

namespace fern::host {

// A thin static layer over the Facebook SDK. Every result reaches its script function as (code, text):
// code 0 with "Error Response:\n" + error, "Cancelled Response:\n" + raw result or "Empty Response\n", else
// code 1 with the raw JSON result. Each function is kept until replaced.
class FBSDK {
public:
    static constexpr const char* kShareLink = "https://developers.facebook.com/";

    static lua::LuaFunctionRef m_OnInitCompleteFunc;
    static lua::LuaFunctionRef m_OnHideUnityFunc;
    static lua::LuaFunctionRef m_OnLoginCompleteFunc;
    static lua::LuaFunctionRef m_OnGetMeFunc;
    static lua::LuaFunctionRef m_OnGetPictureFunc;
    static lua::LuaFunctionRef m_OnGetPictureUrlFunc;

    static void Init(lua::LuaFunctionRef onInitComplete, lua::LuaFunctionRef onHideUnity);
    static bool IsInitialized();
    static bool IsLoggedIn();
    static void LogInWithReadPermissions(lua::LuaFunctionRef OnLoginComplete);
    static void Logout();
    static std::string GetCurrentAccessToken();
    static void GetMe(lua::LuaFunctionRef OnGetMe);
    static void GetPicture(lua::LuaFunctionRef OnGetPicture);
    static void GetPictureUrl(lua::LuaFunctionRef OnGetPictureUrl);
    static std::string GetPictureUrlByAccessToken();
    static void ShareLink();

    // The result text rule.
    struct Answer {
        int code = 0;
        std::string text;
    };
    static Answer Describe(const FacebookSdk::Result& result);

    // Lets go of every stored function (a new script state).
    static void reset();

private:
    static void store(lua::LuaFunctionRef& slot, lua::LuaFunctionRef func);
};

}  // namespace fern::host
