/*
 * Checks that SdkSimulators puts its simulators into Sdk::current() while it lives, is pumped by
 * the engine's step, routes outcomes and events by service name, and restores the former devices
 * when destroyed. The inner scope sets that lifetime, which lies within the engine's.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "engine/android/JavaBridge.h"
#include "engine/core/Engine.h"
#include "engine/sdk/Sdk.h"
#include "engine/sdk/SdkSimulators.h"
#include "support/LogCapture.h"
#include "support/TempDir.h"

namespace fern {
namespace {

TEST(SdkSimulatorsTest, InstalledWhileTheyLiveAndPumpedOncePerEngineFrame) {
    fern::test::LogCapture log;
    fern::test::TempDir dir;
    Engine engine(dir.path());
    EXPECT_EQ(Sdk::current().topOn, nullptr);
    {
        Settings settings;
        settings.set("sdk_payment_frames", "3");
        SdkSimulators sdk(settings);
        EXPECT_EQ(Sdk::current().topOn.get(), &sdk.topOn());
        EXPECT_EQ(Sdk::current().payment.get(), &sdk.payment());
        // Due after three frames: still pending after two steps, gone after the third.
        Sdk::current().payment->pay("gems", "");
        EXPECT_EQ(sdk.schedule().pending(), 1u);
        engine.step(0.02);
        engine.step(0.02);
        EXPECT_EQ(sdk.schedule().pending(), 1u);
        engine.step(0.02);
        EXPECT_EQ(sdk.schedule().pending(), 0u);
        // The purchase's answer went to the Android side's message queue.
        std::string message;
        // Set only after the steps: the message has waited in the bridge's queue until the
        // dispatch below. The lambda writes to a local variable, so the sink is cleared again
        // before that variable goes out of scope.
        JavaBridge::current().setMessageSink(
            [&](const std::string& o, const std::string& m, const std::string& a) { message = o + "." + m + "(" + a + ")"; });
        JavaBridge::current().dispatchMessages();
        JavaBridge::current().setMessageSink(nullptr);
        EXPECT_EQ(message, "OrvPaymentListener.OrvOnPaySuccess(sim-order-1)");

        EXPECT_TRUE(sdk.queueOutcome("max_interstitial", "show", {{"result", "skip"}}));
        EXPECT_TRUE(sdk.queueOutcome("facebook", "login", {{"result", "cancel"}}));
        // The three refusals differ: maybe is no login result, pay is no outcome of topon, and
        // appsflyer takes no events.
        EXPECT_FALSE(sdk.queueOutcome("facebook", "login", {{"result", "maybe"}}));
        EXPECT_FALSE(sdk.queueOutcome("topon", "pay", {}));
        EXPECT_FALSE(sdk.inject("appsflyer", "event", {}));
        EXPECT_TRUE(log.contains(LogLevel::Warning, "no outcome 'pay' for service 'topon'"));
        EXPECT_TRUE(log.contains(LogLevel::Warning, "no service 'appsflyer' takes events"));
        // Still pending when the scope ends, so the event has to go with the simulators instead of
        // running in the engine's next step.
        sdk.inject("topon", "loaded", {});
        EXPECT_EQ(sdk.schedule().pending(), 1u);
    }
    EXPECT_EQ(Sdk::current().topOn, nullptr) << "the devices before are back";
    engine.step(0.02);  // nothing of the simulators is left to run
    EXPECT_TRUE(log.errors().empty());
}

}  // namespace
}  // namespace fern
