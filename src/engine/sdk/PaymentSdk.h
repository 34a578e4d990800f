#pragma once

#include <string>

namespace fern {

// The payment platform's Android side: the game starts a purchase and the platform answers later with a
// message to the scene object "OrvPaymentListener" (methods "OrvOnPaySuccess", "OrvOnPayFailure",
// "OrvOnPayAbort", "OrvOnPayPending", the order id as argument), through the Java bridge's message delivery.
class PaymentSdk {
public:
    static constexpr const char* kListenerObject = "OrvPaymentListener";

    virtual ~PaymentSdk() = default;
    // Starts a purchase; returns the order id its result will carry.
    virtual std::string pay(const std::string& productId, const std::string& extend) = 0;
};

}  // namespace fern
