/*
 * Checks the payment, Facebook and attribution simulators, the first two frame by frame.
 * Purchases, logins and graph reads take their answers from the shared SdkSchedule. frames() moves
 * the counter, pumps the schedule and then dispatches the bridge's messages, so a purchase's
 * answer reaches the sink in the frame it falls due. Facebook answers come through callbacks
 * instead, and AppsFlyer events can be read back at once.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/android/JavaBridge.h"
#include "engine/core/Settings.h"
#include "engine/sdk/AttributionSimulators.h"
#include "engine/sdk/FacebookSimulator.h"
#include "engine/sdk/PaymentSimulator.h"
#include "engine/sdk/SdkSchedule.h"
#include "support/LogCapture.h"

namespace fern {
namespace {

class AccountSimulatorsTest : public ::testing::Test {
protected:
    void SetUp() override {
        JavaBridge::current().setMessageSink(
            [this](const std::string& o, const std::string& m, const std::string& a) {
                messages.push_back(std::to_string(frame) + ":" + o + "." + m + "(" + a + ")");
            });
    }
    // The sink captures this fixture, so it must not stay set on the bridge after the test.
    void TearDown() override { JavaBridge::current().setMessageSink(nullptr); }
    // Counts the frame before pumping, so the first pump's messages are stamped 1. The dispatch
    // comes after the pump because the events run there are what queue the messages.
    void frames(int n) {
        for (int i = 0; i < n; ++i) {
            ++frame;
            schedule.pump();
            JavaBridge::current().dispatchMessages();
        }
    }

    fern::test::LogCapture log;
    SdkSchedule schedule;
    int frame = 0;
    std::vector<std::string> messages;
};

TEST_F(AccountSimulatorsTest, PurchasesAnswerThroughTheAndroidSidesMessages) {
    Settings settings;
    settings.set("sdk_payment_frames", "1");
    PaymentSimulator payment(schedule, settings);
    EXPECT_EQ(payment.pay("gems", "x"), "sim-order-1");
    // The queued outcome goes to the next payment and brings its own order id and delay: A-7 after
    // two frames, instead of the one frame from the settings.
    ASSERT_TRUE(payment.queue(SdkFields{{"result", "abort"}, {"order", "A-7"}, {"frames", "2"}}));
    EXPECT_EQ(payment.pay("gold", ""), "A-7");
    EXPECT_TRUE(messages.empty()) << "nothing inside the call";
    frames(2);
    EXPECT_EQ(messages, (std::vector<std::string>{"1:OrvPaymentListener.OrvOnPaySuccess(sim-order-1)",
                                                  "2:OrvPaymentListener.OrvOnPayAbort(A-7)"}));
    ASSERT_EQ(payment.purchases().size(), 2u);
    EXPECT_EQ(payment.purchases()[1].productId, "gold");

    // The Android side on command, also with a missing order id.
    messages.clear();
    // inject() needs no purchase before it; without an order field the message carries an empty
    // argument. The two refused refunds leave no message in frame 3.
    EXPECT_TRUE(payment.inject({{"result", "pending"}}));
    EXPECT_FALSE(payment.inject({{"result", "refund"}}));
    EXPECT_FALSE(payment.queue(SdkFields{{"result", "refund"}}));
    frames(1);
    EXPECT_EQ(messages, std::vector<std::string>{"3:OrvPaymentListener.OrvOnPayPending()"});
}

TEST_F(AccountSimulatorsTest, FacebookLogInCancelledThenSucceedsAndGraphReadsNeedAUser) {
    FacebookSimulator facebook(schedule, Settings{});
    std::vector<std::string> results;
    auto record = [&](const FacebookSdk::Result& r) {
        results.push_back(r.error.empty() ? (r.cancelled ? "cancelled" : r.raw) : "error:" + r.error);
    };
    bool initialised = false;
    facebook.init([&] { initialised = true; }, nullptr);
    EXPECT_FALSE(initialised);
    frames(1);
    EXPECT_TRUE(initialised && facebook.isInitialized());

    // With no user logged in the read is still answered through the callback. It was asked before
    // the login, so its error is results[0] and the cancelled login is results[1].
    facebook.graphGet("/me", record);
    facebook.queueLogin(FacebookSimulator::Outcome::Cancel);
    facebook.logInWithReadPermissions({"public_profile"}, record);
    frames(1);
    EXPECT_FALSE(facebook.isLoggedIn());
    // The queued cancel was spent on the first login, so this one succeeds.
    facebook.logInWithReadPermissions({"public_profile"}, record);
    frames(1);
    EXPECT_TRUE(facebook.isLoggedIn());
    facebook.graphGet("/1000001?fields=id,name", record);
    // Here /me means the user who is logged in, so the answer carries the id 1000001.
    facebook.graphGet("/me/picture", record);
    frames(1);
    ASSERT_EQ(results.size(), 5u);
    EXPECT_EQ(results[0], "error:no user is logged in");
    EXPECT_EQ(results[1], "cancelled");
    EXPECT_EQ(results[2], R"({"access_token":"sim-token-1000001","user_id":"1000001"})");
    EXPECT_EQ(results[3], R"({"id":"1000001","name":"Sim Player"})");
    EXPECT_EQ(results[4], R"({"data":{"url":"https://graph.facebook.com/1000001/picture"}})");
    EXPECT_EQ(facebook.permissions(), std::vector<std::string>{"public_profile"});
    facebook.logOut();
    EXPECT_EQ(facebook.accessToken(), "");
}

TEST_F(AccountSimulatorsTest, AttributionIsRecordedAndAdjustIsUnavailableUnlessSet) {
    AppsFlyerSimulator appsFlyer;
    appsFlyer.trackEvent("level_up", {{"level", "3"}});
    EXPECT_EQ(appsFlyer.events(), std::vector<std::string>{"level_up level=3"});
    // Empty settings mean unavailable; the explicit 1 below turns it on.
    EXPECT_FALSE(AdjustSimulator(Settings{}).isAvailable());
    Settings on;
    on.set("sdk_adjust_available", "1");
    EXPECT_TRUE(AdjustSimulator(on).isAvailable());
}

}  // namespace
}  // namespace fern
