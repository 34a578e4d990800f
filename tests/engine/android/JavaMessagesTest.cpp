/*
 * Checks the message queue of JavaBridge through a ScriptedJavaBridge. postMessage only queues;
 * dispatchMessages hands the queued messages to the installed sink in posting order and returns
 * how many it delivered. With no sink it delivers none and keeps them, up to kMaxPendingMessages.
 */
#include <gtest/gtest.h>

#include <string>
#include <thread>
#include <vector>

#include "engine/android/ScriptedJavaBridge.h"
#include "engine/core/Log.h"

namespace fern {
namespace {

struct Received {
    std::string object, method, arg;
    bool operator==(const Received&) const = default;
};

TEST(JavaMessages, DeliveredInOrderOnDispatch) {
    ScriptedJavaBridge java;
    std::vector<Received> got;
    java.setMessageSink([&](const std::string& o, const std::string& m, const std::string& a) {
        got.push_back({o, m, a});
    });
    java.postMessage("PaySdk", "OnPaid", "{\"order\":1}");
    java.postMessage("AdSdk", "OnAdClosed", "");
    EXPECT_TRUE(got.empty());  // nothing reaches the scene before the main thread dispatches
    EXPECT_EQ(java.dispatchMessages(), 2u);
    EXPECT_EQ(got,
              (std::vector<Received>{{"PaySdk", "OnPaid", "{\"order\":1}"}, {"AdSdk", "OnAdClosed", ""}}));
    EXPECT_EQ(java.dispatchMessages(), 0u);
}

TEST(JavaMessages, WaitForASinkAndStayBounded) {
    // This is a static setting, so it would outlast the test if it were not turned back on at the
    // end.
    Log::setStderr(false);
    ScriptedJavaBridge java;
    // Posts five more than fit, numbered 0 to kMaxPendingMessages + 4. Messages 0 to 4 make way,
    // so the first one delivered is "5".
    for (std::size_t i = 0; i < JavaBridge::kMaxPendingMessages + 5; ++i) {
        java.postMessage("Obj", "M", std::to_string(i));
    }
    EXPECT_EQ(java.dispatchMessages(), 0u);
    EXPECT_EQ(java.pendingMessages(), JavaBridge::kMaxPendingMessages);

    std::vector<std::string> args;
    java.setMessageSink(
        [&](const std::string&, const std::string&, const std::string& a) { args.push_back(a); });
    EXPECT_EQ(java.dispatchMessages(), JavaBridge::kMaxPendingMessages);
    EXPECT_EQ(args.front(), "5");  // the oldest were dropped
    EXPECT_EQ(args.back(), std::to_string(JavaBridge::kMaxPendingMessages + 4));
    Log::setStderr(true);
}

TEST(JavaMessages, PostedFromOtherThreadsAndFromTheSink) {
    ScriptedJavaBridge java;
    std::vector<Received> got;
    java.setMessageSink([&](const std::string& o, const std::string& m, const std::string& a) {
        got.push_back({o, m, a});
        // The sink posts to the bridge that is calling it, so the queue must accept messages
        // during a dispatch. "Ping" counts as one delivery, and its "Pong" as one in the dispatch
        // after it.
        if (m == "Ping") java.postMessage(o, "Pong", a);  // waits for the next dispatch
    });
    std::vector<std::thread> threads;
    for (int t = 0; t < 4; ++t) {
        // t is captured by value because the loop changes it; java can be captured by reference
        // because the threads are joined before it goes out of scope.
        threads.emplace_back([&java, t] {
            for (int i = 0; i < 50; ++i)
                java.postMessage("T" + std::to_string(t), "Tick", std::to_string(i));
        });
    }
    for (std::thread& t : threads)
        t.join();
    // 4 threads times 50 messages. Only the total is checked, since the order between threads can
    // differ from run to run.
    EXPECT_EQ(java.dispatchMessages(), 200u);

    java.postMessage("Net", "Ping", "1");
    EXPECT_EQ(java.dispatchMessages(), 1u);
    EXPECT_EQ(java.dispatchMessages(), 1u);
    EXPECT_EQ(got.back(), (Received{"Net", "Pong", "1"}));
}

}  // namespace
}  // namespace fern
