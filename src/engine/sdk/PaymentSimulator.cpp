/*
 * Simulates purchases by giving each one an order id and posting its result to the game's listener
 * object through the Java bridge. A purchase takes the oldest queued outcome, or the configured
 * default when the queue is empty. Injected results use the same posting path but belong to no
 * recorded purchase.
 */
#include "engine/sdk/PaymentSimulator.h"

#include <utility>

#include "engine/android/JavaBridge.h"
#include "engine/core/Log.h"

namespace fern {

const char* PaymentSimulator::methodOf(Result result) {
    switch (result) {
        case Result::Success: return "OrvOnPaySuccess";
        case Result::Failure: return "OrvOnPayFailure";
        case Result::Abort: return "OrvOnPayAbort";
        case Result::Pending: return "OrvOnPayPending";
    }
    // Reached only by a value outside the enumerators, which is then reported as a failure.
    return "OrvOnPayFailure";
}

bool PaymentSimulator::resultFromName(const std::string& name, Result& result) {
    if (name == "success")
        result = Result::Success;
    else if (name == "failure")
        result = Result::Failure;
    else if (name == "abort")
        result = Result::Abort;
    else if (name == "pending")
        result = Result::Pending;
    else
        return false;
    return true;
}

PaymentSimulator::PaymentSimulator(SdkSchedule& schedule, const Settings& settings) : schedule_(schedule) {
    std::string result = settings.get("sdk_payment_result", "success");
    // resultFromName writes nothing for an unknown name, so default_ keeps its initial result
    // after the warning.
    if (!resultFromName(result, default_.result))
        Log::warning("setting sdk_payment_result: '" + result + "' is not success, failure, abort or pending");
    default_.frames = settings.getInt("sdk_payment_frames", default_.frames);
    orderPrefix_ = settings.get("sdk_payment_order_prefix", orderPrefix_);
}

std::string PaymentSimulator::pay(const std::string& productId, const std::string& extend) {
    Outcome o = default_;
    if (!outcomes_.empty()) {
        o = std::move(outcomes_.front());
        outcomes_.pop_front();
    }
    // The counter moves only when an id is generated. With prefix "T" and the counter at 7, a
    // plain purchase gets "T7", one with its own id leaves the counter alone, and the next plain
    // one gets "T8".
    std::string orderId = o.orderId.empty() ? orderPrefix_ + std::to_string(nextOrder_++) : o.orderId;
    // Recorded before the result is posted, so a purchase is listed whatever its outcome, pending
    // and aborted ones included.
    purchases_.push_back({productId, extend, orderId});
    post(o.result, orderId, o.frames);
    return orderId;
}

void PaymentSimulator::post(Result result, std::string orderId, int frames) {
    // The callback owns the order id and uses only static members, so it doesn't depend on this
    // object. The bridge is fetched at delivery, so the message goes to whichever one is current
    // then.
    schedule_.after(frames, [result, orderId = std::move(orderId)] {
        JavaBridge::current().postMessage(kListenerObject, methodOf(result), orderId);
    });
}

bool PaymentSimulator::queue(const SdkFields& fields) {
    Outcome o = default_;
    std::string result = sdkText(fields, "result", "success");
    if (!resultFromName(result, o.result)) {
        Log::warning("payment outcome: result '" + result + "' is not success, failure, abort or pending");
        return false;
    }
    // An empty id here makes pay() generate one when it takes this outcome.
    o.orderId = sdkText(fields, "order");
    if (auto frames = sdkInteger(fields, "frames", "payment outcome")) o.frames = static_cast<int>(*frames);
    outcomes_.push_back(std::move(o));
    return true;
}

bool PaymentSimulator::inject(const SdkFields& fields) {
    Result result = Result::Success;
    std::string name = sdkText(fields, "result", "success");
    if (!resultFromName(name, result)) {
        Log::warning("payment event: result '" + name + "' is not success, failure, abort or pending");
        return false;
    }
    // The order id is passed on as given, with none generated, so the fields must name the order
    // the game is waiting for.
    post(result, sdkText(fields, "order"), 1);
    return true;
}

}  // namespace fern
