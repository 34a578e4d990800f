/*
 * Follows payment and Facebook results from the simulated platform side to the Lua functions that
 * wait for them. Payment messages addressed to the listener object enter a queue that hands out
 * one event per frame, whereas OrvBridge calls its stored functions directly and forgets them
 * afterwards. Facebook answers come a frame after the request as a code and a text. The tests read
 * the recorded calls with take(), and at() marks the frame, so the timing is checked along with
 * the content.
 */
#include <string>

#include "PlatformTestSupport.h"
#include "engine/android/JavaBridge.h"
#include "engine/core/SceneObject.h"
#include "host/platform/FBSDK.h"
#include "host/platform/OrvPaymentListener.h"

namespace fern::host::test {
namespace {

using PaymentBridgeTest = PlatformTest;

TEST_F(PaymentBridgeTest, ResultsFromTheAndroidSideReachTheScriptOnePerFrame) {
    // The listener keeps the first handler and ignores the second, so "second" must not turn up
    // below.
    run(R"(
        listener = OrvPaymentListener.GetInstance()
        listener:SetOrvPaymentListenerHandler(function(ev, order, arg) record(ev, order, arg) end)
        listener:SetOrvPaymentListenerHandler(function() record("second") end)
    )");
    EXPECT_EQ(OrvPaymentListener::GetInstance()->sceneObject()->name(), "OrvPaymentListener");
    JavaBridge& java = JavaBridge::current();
    java.postMessage("OrvPaymentListener", "OrvOnPaySuccess", "o-1");
    java.postMessage("OrvPaymentListener", "OrvOnPayFailure", "o-2");
    java.postMessage("OrvPaymentListener", "OrvOnPayAbort", "o-3");
    // A pending payment without an order id is still delivered, with an empty order, and gets a
    // warning.
    java.postMessage("OrvPaymentListener", "OrvOnPayPending", "");
    // A message name the listener does not know is logged and takes no place in the queue.
    java.postMessage("OrvPaymentListener", "OrvOnPayRefund", "o-5");
    step();
    EXPECT_EQ(take(), at(0) + "OrvOnPaySuccess,o-1,");
    step(3);
    // The first step used up the success, so the other three events fall on the next three frames,
    // counted back from the last as -2, -1 and 0.
    EXPECT_EQ(take(), at(-2) + "OrvOnPayFailure,o-2, | " + at(-1) + "OrvOnPayAbort,o-3, | " + at(0) +
                          "OrvOnPayPending,,")
        << "one per frame, the first function kept";
    EXPECT_TRUE(log.contains(LogLevel::Warning, "OrvOnPayPending without an order id"));
    EXPECT_TRUE(log.contains(LogLevel::Warning, "OrvOnPayRefund not handled"));
    // AddEvent takes the order first and the event name second, while the handler gets the name
    // first. Calling OrvOnPaySuccess directly goes through the same queue, so the two events need
    // two frames.
    run(R"(listener:AddEvent("x", "Custom", "arg") listener:OrvOnPaySuccess("s"))");
    step(2);
    EXPECT_EQ(take(), at(-1) + "Custom,x,arg | " + at(0) + "OrvOnPaySuccess,s,");
}

TEST_F(PaymentBridgeTest, APurchaseIsAnsweredThroughTheListenerAndWithoutAFunctionTheEventIsDropped) {
    sdk->payment().queue(PaymentSimulator::Outcome{PaymentSimulator::Result::Abort, "", 1});
    // The order id is returned at once; the outcome follows later as an event.
    std::string order = eval<std::string>(R"(OrvBridge.native_callPay("gems", "x"))");
    EXPECT_EQ(order, "sim-order-1");
    step(3);
    // An event that comes up while no handler is set is not kept for a later one, so a script must
    // register before it starts a purchase.
    EXPECT_TRUE(OrvPaymentListener::GetInstance()->events().empty()) << "taken from the queue with no function";
    run(R"(OrvPaymentListener.GetInstance():SetOrvPaymentListenerHandler(function(ev, o) record(ev, o) end))");
    run(R"(OrvBridge.native_callPay("gold", ""))");
    EXPECT_EQ(take(), "");
    step(4);
    // No outcome is queued for this purchase, so it succeeds. The order number goes on to 2, and
    // the event arrives on the third of the four frames.
    EXPECT_EQ(take(), at(-1) + "OrvOnPaySuccess,sim-order-2");
}

// Unlike the listener, a new function here replaces the stored one, so "ok" hears order a and
// "first" hears nothing. The call empties the slot: order b finds no function and is just logged.
// Order d goes to a failure callback that was never set, and is logged too.
TEST_F(PaymentBridgeTest, OrvBridgeCallsEachStoredFunctionOnce) {
    run(R"(
        OrvBridge.native_set_pay_success_callback(function(o) record("first", o) end)
        OrvBridge.native_set_pay_success_callback(function(o) record("ok", o) end)
        OrvBridge.lua_pay_abort_callback = function(o) record("abort", o) end
        OrvBridge.on_pay_success("a")
        OrvBridge.on_pay_success("b")
        OrvBridge.on_pay_abort("c")
        OrvBridge.on_pay_failure("d")
        OrvBridge.native_setGameUserId("u") OrvBridge.native_setGameLevel(3) OrvBridge.native_dc("l", "e")
        stored = OrvBridge.lua_pay_success_callback
    )");
    EXPECT_EQ(take(), at(0) + "ok,a | " + at(0) + "abort,c");
    EXPECT_TRUE(eval<bool>("stored == nil"));
    EXPECT_TRUE(log.contains("OrvBridge.on_pay_success: no script function is stored"));
    EXPECT_TRUE(log.contains("OrvBridge.on_pay_failure: d"));
}

TEST_F(PaymentBridgeTest, FacebookResultsFollowTheResultTextRule) {
    // The checks go in order: an error wins even if there is a response text, then a cancel, then
    // an empty text. What is left counts as success with code 1 and passes the text on unchanged.
    struct Case {
        FacebookSdk::Result result;
        int code;
        const char* text;
    } cases[] = {
        {{"boom", false, "x"}, 0, "Error Response:\nboom"},
        {{"", true, "{}"}, 0, "Cancelled Response:\n{}"},
        {{"", false, ""}, 0, "Empty Response\n"},
        {{"", false, R"({"id":"1"})"}, 1, R"({"id":"1"})"},
    };
    for (const Case& c : cases) {
        FBSDK::Answer a = FBSDK::Describe(c.result);
        EXPECT_EQ(a.code, c.code) << c.text;
        EXPECT_EQ(a.text, c.text);
    }
}

TEST_F(PaymentBridgeTest, FacebookLogInCancelledThenAcceptedAndTheProfileRead) {
    // Before the start-up the SDK answers with an error.
    run(R"(FBSDK.LogInWithReadPermissions(function(code, text) record(code, text) end))");
    step();
    EXPECT_EQ(take(), at(0) + "0,Error Response:\nthe SDK is not initialised");
    EXPECT_EQ(eval<std::string>("FBSDK.GetCurrentAccessToken()"), "");
    run(R"(
        FBSDK.Init(function() record("init") end, function() record("hide") end)
    )");
    // Init does not finish inside the call; the flag, the callback and the app activation are
    // checked after the next frame.
    EXPECT_FALSE(eval<bool>("FBSDK.IsInitialized()"));
    step();
    EXPECT_EQ(take(), at(0) + "init");
    EXPECT_EQ(sdk->facebook().activations(), 1);
    // A queued outcome serves one log-in, so the first attempt is cancelled and the second, with
    // nothing queued, succeeds.
    sdk->facebook().queueLogin(FacebookSimulator::Outcome::Cancel);
    run(R"(FBSDK.LogInWithReadPermissions(function(code, text) record(code, text) end))");
    step();
    EXPECT_EQ(take(), at(0) + "0,Cancelled Response:\n{\"cancelled\":true}");
    run(R"(FBSDK.LogInWithReadPermissions(function(code, text) record("login", code) end))");
    step();
    EXPECT_EQ(take(), at(0) + "login,1");
    EXPECT_TRUE(eval<bool>("FBSDK.IsLoggedIn()"));
    EXPECT_EQ(eval<std::string>("FBSDK.GetCurrentAccessToken()"), "sim-token-1000001");
    run(R"(FBSDK.GetMe(function(code, text) record(code, text) end))");
    step();
    EXPECT_EQ(take(), at(0) + "1,{\"id\":\"1000001\",\"name\":\"Sim Player\"}");
    // GetMe asks for the logged-in user's id and passes the current token along, so it depends on
    // the log-in above.
    EXPECT_EQ(sdk->facebook().queries().back(), "/1000001?fields=id,name&access_token=sim-token-1000001");
    EXPECT_EQ(eval<std::string>("FBSDK.GetPictureUrlByAccessToken()"),
              "https://graph.facebook.com/1000001/picture?access_token=sim-token-1000001");
    sdk->facebook().queueShare(FacebookSimulator::Outcome::Cancel);
    // The log-out happens before the share is answered; the cancelled share still arrives on the
    // next frame, and shows in the log alone.
    run("FBSDK.ShareLink() FBSDK.Logout()");
    step();
    EXPECT_TRUE(log.contains("Cancelled - Check log for details"));
    run(R"(FBSDK.GetPicture(function(code, text) record(code, text) end))");
    step();
    EXPECT_EQ(take(), at(0) + "0,Error Response:\nno user is logged in");
}

// As with the ad SDK, the setting is written before the base set-up, so the simulator starts with
// it.
class FacebookFailingStartTest : public PlatformTest {
protected:
    void SetUp() override {
        settings.set("sdk_facebook_init", "fail");
        PlatformTest::SetUp();
    }
};

// Neither function given to Init is called, so the script learns nothing of the failure.
TEST_F(FacebookFailingStartTest, AFailedStartUpIsOnlyLogged) {
    run(R"(FBSDK.Init(function() record("init") end, function() end))");
    step(2);
    EXPECT_EQ(take(), "");
    EXPECT_TRUE(log.contains("FBSDK Failed to Initialize the Facebook SDK"));
}

}  // namespace
}  // namespace fern::host::test
