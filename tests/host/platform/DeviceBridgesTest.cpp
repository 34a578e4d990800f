/*
 * Calls the small device bridges from Lua and compares their answers with the state of the
 * simulated device and SDKs. Reachability and e-mail go through the engine's application object,
 * which the tests set beforehand or read afterwards. Callbacks write through the Lua function
 * `record`, and take() returns what was recorded, with at() giving the frame it came in.
 */
#include <string>

#include "PlatformTestSupport.h"
#include "engine/core/Application.h"
#include "host/platform/DeviceBridges.h"

namespace fern::host::test {
namespace {

using DeviceBridgesTest = PlatformTest;

TEST_F(DeviceBridgesTest, ReachabilityFollowsTheDevice) {
    struct Case {
        NetworkReachability reachability;
        bool internet, wifi, cellular;
    } cases[] = {
        {NetworkReachability::NotReachable, false, false, false},
        {NetworkReachability::ViaLocalAreaNetwork, true, true, false},
        {NetworkReachability::ViaCarrierDataNetwork, true, false, true},
    };
    for (const Case& c : cases) {
        engine->application().setInternetReachability(c.reachability);
        EXPECT_EQ(eval<bool>("Reachability.isInternetConnected()"), c.internet);
        EXPECT_EQ(eval<bool>("Reachability.isWifiConnected()"), c.wifi);
        EXPECT_EQ(eval<bool>("Reachability.isCellularConnected()"), c.cellular);
    }
    // This line stems from the NotReachable case, as the other two report true.
    EXPECT_TRUE(log.contains("Reachability.isInternetConnected: false"));
}

TEST_F(DeviceBridgesTest, EmailOpensAMailtoAddressWithSpacesAsPercentTwenty) {
    run(R"(Email.Send("ops@example.com", "Hello world", "a+b & c"))");
    // The body's own '+' and '&' are escaped as %2B and %26; a bare '&' would end the body field
    // and start another. The '@' of the address stays as it is.
    EXPECT_EQ(engine->application().lastOpenedURL(), "mailto:ops@example.com?subject=Hello%20world&body=a%2Bb%20%26%20c");
    EXPECT_EQ(eval<std::string>(R"(Email.EscapeURL("x y"))"), "x%20y");
}

TEST_F(DeviceBridgesTest, TrackingPermissionAnswersAtOnceAndASecondCallReplacesTheFunction) {
    EXPECT_EQ(eval<int>("IDFAManager.ATTrackingManagerAuthorizationStatus()"), 0);
    run(R"(
        IDFAManager.GetTrackingPermissions(function(s) record("first", s) end)
        IDFAManager.GetTrackingPermissions(function(s) record("second", s) end)
    )");
    // The first function has been answered before the second call replaces it, so both appear, in
    // the same frame.
    EXPECT_EQ(take(), at(0) + "first,0 | " + at(0) + "second,0");
}

// The Adjust calls leave no event behind and Valied() gives false, whereas both AppsFlyer calls
// are recorded, with or without a table of values. The ATAdWrapper call just has to be accepted.
TEST_F(DeviceBridgesTest, AttributionCallsAnswerAsTheInertStubs) {
    run(R"(
        AppsFlyerSDK.native_trackEvent("purchase", { revenue = "1.99" })
        AppsFlyerSDK.native_trackEvent("open")
        valid = AdjustBridge.Valied()
        AdjustBridge.ADTrackEvent("tok")
        AdjustBridge.ADTrackRevenueEvent("rev", 0.99, "USD")
        AdsConfigClosed = AdsConfig.ev_rewardAdClosed
        ATAdWrapper.InvokeCallback(function() end, {})
    )");
    EXPECT_FALSE(eval<bool>("valid"));
    EXPECT_TRUE(sdk->adjust().events().empty());
    EXPECT_EQ(sdk->appsFlyer().events().size(), 2u);
    EXPECT_EQ(eval<std::string>("AdsConfigClosed"), "OnRewardAdClosed");
    EXPECT_EQ(std::string(NotiConst::UPDATE_PROGRESS), "UpdateProgress");
    NotiData data("StartUp", 3);
    EXPECT_EQ(data.evName, "StartUp");
}

}  // namespace
}  // namespace fern::host::test
