/*
 * Checks which components are offered a message sent to their object by method name. Listener
 * components record the arguments they accept, and the test changes the state of the object and
 * its components between sends. sendMessage reports whether some component handled the message.
 */
#include <gtest/gtest.h>

#include "CoreTestSupport.h"
#include "engine/core/SceneObject.h"

namespace fern::test {
namespace {

// Answers one method name and records what it got.
class Listener : public Component {
public:
    FERN_OBJECT(Listener, Component)
    std::string handles = "OnPay";
    std::vector<std::string> got;
    // Returning false tells the sender that this component does not know the method; an argument
    // is recorded only on a match.
    bool receiveMessage(std::string_view method, std::string_view argument) override {
        if (method != handles) return false;
        got.push_back(std::string(argument));
        return true;
    }
};

using MessageTest = EngineTest;

TEST_F(MessageTest, EveryLiveComponentOfAnActiveObjectIsOffered) {
    SceneObject* shop = SceneObject::create("Shop");
    Listener* first = shop->addComponent<Listener>();
    Listener* second = shop->addComponent<Listener>();
    Listener* other = shop->addComponent<Listener>();
    other->handles = "OnLogin";
    second->setEnabled(false);  // disabled components still take messages

    EXPECT_TRUE(shop->sendMessage("OnPay", "order-7"));
    EXPECT_EQ(first->got, std::vector<std::string>{"order-7"});
    EXPECT_EQ(second->got, std::vector<std::string>{"order-7"});
    EXPECT_TRUE(other->got.empty());

    EXPECT_FALSE(shop->sendMessage("OnRefund", "x")) << "nobody handles it";

    shop->setActive(false);
    EXPECT_FALSE(shop->sendMessage("OnPay", "order-8"));
    EXPECT_EQ(first->got.size(), 1u) << "an inactive object takes no messages";

    shop->setActive(true);
    // The destroy is deferred and no frame is stepped, so first can still be read below although
    // it is no longer offered messages.
    engine->world().destroy(first);
    EXPECT_TRUE(shop->sendMessage("OnPay", "order-9"));
    EXPECT_EQ(first->got.size(), 1u) << "a component being destroyed takes no messages";
    EXPECT_EQ(second->got.size(), 2u);
}

}  // namespace
}  // namespace fern::test
