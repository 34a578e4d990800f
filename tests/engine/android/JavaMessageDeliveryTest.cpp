/*
 * Checks the path of a message from JavaBridge::postMessage to a component's receiveMessage.
 * Messages posted to the current bridge wait in its queue until Engine::step runs while a
 * JavaMessageDelivery exists. Each is then offered to the active scene object of that name, and
 * one that finds no taker ends as a warning. The bridge outlives the delivery, so a message left
 * queued is still there for a later one.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/android/JavaBridge.h"
#include "engine/android/JavaMessageDelivery.h"
#include "engine/core/Component.h"
#include "engine/core/Engine.h"
#include "engine/core/SceneObject.h"
#include "support/LogCapture.h"
#include "support/TempDir.h"

namespace fern {
namespace {

// Takes "Pay" messages and writes down their arguments.
class PayReceiver : public Component {
public:
    FERN_OBJECT(PayReceiver, Component)
    bool receiveMessage(std::string_view method, std::string_view argument) override {
        // Returning false marks the message as not handled; the "Refund" posted below ends in a
        // warning because of it.
        if (method != "Pay") return false;
        heard.emplace_back(argument);
        return true;
    }
    std::vector<std::string> heard;
};

class JavaMessageDeliveryTest : public ::testing::Test {
protected:
    // Declared before the engine, so it is constructed first and destroyed last and is in place
    // for the engine's whole life.
    fern::test::LogCapture log;
    fern::test::TempDir dir;
    std::unique_ptr<Engine> engine = std::make_unique<Engine>(dir.path());
};

TEST_F(JavaMessageDeliveryTest, MessagesReachTheNamedObjectOnTheNextFrameAndOthersAreDroppedWithAWarning) {
    JavaMessageDelivery delivery;
    SceneObject* shop = SceneObject::create("Shop");
    PayReceiver* receiver = shop->addComponent<PayReceiver>();
    SceneObject* asleep = SceneObject::create("Asleep");
    PayReceiver* sleeper = asleep->addComponent<PayReceiver>();
    asleep->setActive(false);

    JavaBridge& java = JavaBridge::current();
    java.postMessage("Shop", "Pay", "order-1");
    java.postMessage("Nobody", "Pay", "order-2");
    java.postMessage("Shop", "Refund", "order-3");
    java.postMessage("Asleep", "Pay", "order-4");
    // An empty argument is still a message and has to show up in heard as "" after "order-1".
    java.postMessage("Shop", "Pay", "");
    EXPECT_TRUE(receiver->heard.empty()) << "held until the frame";
    engine->step(0.02);
    EXPECT_EQ(receiver->heard, (std::vector<std::string>{"order-1", ""}));
    EXPECT_TRUE(sleeper->heard.empty()) << "an inactive object takes no messages";
    EXPECT_TRUE(log.contains(LogLevel::Warning, "missing scene object 'Nobody'"));
    EXPECT_TRUE(log.contains(LogLevel::Warning, "Refund not handled by scene object 'Shop'"));
    EXPECT_TRUE(log.contains(LogLevel::Warning, "missing scene object 'Asleep'")) << "only active objects are found";
    EXPECT_TRUE(log.errors().empty());
}

TEST_F(JavaMessageDeliveryTest, WithoutTheDeliveryMessagesWaitForIt) {
    SceneObject* shop = SceneObject::create("Shop");
    PayReceiver* receiver = shop->addComponent<PayReceiver>();
    JavaBridge::current().postMessage("Shop", "Pay", "early");
    engine->step(0.02);
    EXPECT_TRUE(receiver->heard.empty());
    {
        // Created only after the message was posted and a frame has passed, yet "early" arrives on
        // the next step because the queue held it.
        JavaMessageDelivery delivery;
        engine->step(0.02);
        EXPECT_EQ(receiver->heard, std::vector<std::string>{"early"});
    }
    JavaBridge::current().postMessage("Shop", "Pay", "after");
    engine->step(0.02);
    EXPECT_EQ(receiver->heard.size(), 1u) << "the delivery is unwired with its object";
    // Drains "after" through a sink that ignores it, then removes the sink. Left queued, the
    // message would go to whichever sink the bridge gets next.
    JavaBridge::current().setMessageSink([](const std::string&, const std::string&, const std::string&) {});
    JavaBridge::current().dispatchMessages();
    JavaBridge::current().setMessageSink(nullptr);
}

}  // namespace
}  // namespace fern
