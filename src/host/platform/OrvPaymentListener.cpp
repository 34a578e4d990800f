/*
 * Queues payment results and hands them to a script function one at a time. receiveMessage() maps
 * a message name to one of the OrvOnPay calls, these go through AddPayment() to AddEvent(), and
 * update() takes the oldest entry off the queue and passes it on. Results that arrive in between
 * wait in m_evLists, so their order is kept.
 */
#include "host/platform/OrvPaymentListener.h"

#include <exception>
#include <utility>

#include "engine/core/Log.h"
#include "host/core/AndroidInterface.h"
#include "host/platform/PlatformService.h"

namespace fern::host {

Ref<OrvPaymentListener> OrvPaymentListener::instance;

OrvPaymentListener* OrvPaymentListener::GetInstance() {
    return PlatformService<OrvPaymentListener>::instance(instance, AndroidInterface::kPaymentListenerObject);
}

void OrvPaymentListener::awake() {
    PlatformService<OrvPaymentListener>::claim(instance, this, AndroidInterface::kPaymentListenerObject);
}

void OrvPaymentListener::onDestroy() {
    // A second copy is destroyed while the first still serves, so only the registered instance may
    // clear the slot.
    if (instance.get() == this) instance = nullptr;
    m_luaHandle.UnRegistHandle();
}

void OrvPaymentListener::AddEvent(const std::string& orderId, const std::string& evName, const std::string& arg) {
    m_evLists.push_back({orderId, evName, arg});
}

void OrvPaymentListener::AddPayment(const std::string& orderId, const char* evName) {
    if (orderId.empty()) Log::warning(std::string("OrvPaymentListener: ") + evName + " without an order id");
    AddEvent(orderId, evName, {});
}

void OrvPaymentListener::SetOrvPaymentListenerHandler(lua::LuaFunctionRef handle) {
    m_luaHandle.RegistHandle(std::move(handle), true);
}

void OrvPaymentListener::update() {
    if (m_evLists.empty()) return;
    // The event is moved out and popped before the call, so a handler that throws does not get it
    // again, and one that adds events cannot disturb it. Three results in one frame need three
    // updates.
    EVNode ev = std::move(m_evLists.front());
    m_evLists.pop_front();
    try {
        m_luaHandle.CallHandle(ev.evName, ev.orderId, ev.arg);
    } catch (const std::exception&) {
        // Logged by the node; the next event goes out next frame all the same.
    }
}

// The argument is the order id; an unknown method name queues nothing and returns false.
bool OrvPaymentListener::receiveMessage(std::string_view method, std::string_view argument) {
    std::string orderId(argument);
    if (method == AndroidInterface::kOnPaySuccess)
        OrvOnPaySuccess(orderId);
    else if (method == AndroidInterface::kOnPayFailure)
        OrvOnPayFailure(orderId);
    else if (method == AndroidInterface::kOnPayAbort)
        OrvOnPayAbort(orderId);
    else if (method == AndroidInterface::kOnPayPending)
        OrvOnPayPending(orderId);
    else
        return false;
    return true;
}

}  // namespace fern::host
