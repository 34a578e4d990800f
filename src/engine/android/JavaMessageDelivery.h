#pragma once

#include <string>

namespace fern {

// Delivery of the Java side's messages into the scene: "send message to object X, method Y, one text
// argument". The message goes to the active scene object named X (the first found), whose components handle
// method Y (Component::receiveMessage). A message for an object that does not exist, or that nothing on the
// object handles, is dropped with a warning: the Java side never learns of it, as with the engine the game
// was made for.
bool deliverJavaMessage(const std::string& object, const std::string& method, const std::string& argument);

// Wires JavaBridge::current()'s messages to deliverJavaMessage, handed over once per frame before the
// components' updates, for as long as it lives.
class JavaMessageDelivery {
public:
    JavaMessageDelivery();
    ~JavaMessageDelivery();
    JavaMessageDelivery(const JavaMessageDelivery&) = delete;
    JavaMessageDelivery& operator=(const JavaMessageDelivery&) = delete;

private:
    int hook_ = 0;
};

}  // namespace fern
