#pragma once

#include <deque>
#include <string>
#include <vector>

#include "engine/core/Settings.h"
#include "engine/sdk/PaymentSdk.h"
#include "engine/sdk/SdkFields.h"
#include "engine/sdk/SdkSchedule.h"

namespace fern {

// The payment platform in test mode. Each purchase takes the next queued outcome, else the setting
// sdk_payment_result ("success", "failure", "abort" or "pending"; default success), and after
// sdk_payment_frames frames (default 2) the Android side posts the matching message to "OrvPaymentListener"
// through JavaBridge::current(), which hands it to the scene on a later frame. Order ids are
// sdk_payment_order_prefix (default "sim-order-") plus a running number, unless the outcome names one.
class PaymentSimulator : public PaymentSdk {
public:
    enum class Result { Success, Failure, Abort, Pending };
    struct Outcome {
        Result result = Result::Success;
        std::string orderId;  // empty: the next running number
        int frames = 2;
    };
    struct Purchase {
        std::string productId;
        std::string extend;
        std::string orderId;
    };

    PaymentSimulator(SdkSchedule& schedule, const Settings& settings);

    std::string pay(const std::string& productId, const std::string& extend) override;

    void queue(Outcome outcome) { outcomes_.push_back(std::move(outcome)); }
    // Fields "result", "order", "frames". False, with a warning, for an unknown result.
    bool queue(const SdkFields& fields);
    // Posts a result message on the next frame as the Android side would: fields "result" and "order" (a
    // missing order id is sent as an empty argument, as a faulty Android side would send it).
    bool inject(const SdkFields& fields);

    const std::vector<Purchase>& purchases() const { return purchases_; }
    // The message method of a result ("OrvOnPaySuccess", ...).
    static const char* methodOf(Result result);
    static bool resultFromName(const std::string& name, Result& result);

private:
    void post(Result result, std::string orderId, int frames);

    SdkSchedule& schedule_;
    Outcome default_;
    std::string orderPrefix_ = "sim-order-";
    int nextOrder_ = 1;
    std::deque<Outcome> outcomes_;
    std::vector<Purchase> purchases_;
};

}  // namespace fern
