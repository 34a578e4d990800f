/*
 * Starts payments on the platform's payment SDK and delivers each outcome to a script function
 * held in one of three static slots. The order id returned by native_callPay is a string, and
 * outcomes carry one too. A function serves one outcome and must be stored again for the next.
 */
#include "host/platform/OrvBridge.h"

#include <utility>

#include "engine/core/Log.h"
#include "engine/sdk/Sdk.h"
#include "host/platform/OneShotCall.h"

namespace fern::host {

lua::LuaFunctionRef OrvBridge::lua_pay_success_callback;
lua::LuaFunctionRef OrvBridge::lua_pay_failure_callback;
lua::LuaFunctionRef OrvBridge::lua_pay_abort_callback;

void OrvBridge::replace(lua::LuaFunctionRef& slot, lua::LuaFunctionRef func) {
    lua::LuaFunctionRef old = std::exchange(slot, std::move(func));
    // Storing the same function again must not release it, because the slot still uses it.
    if (!(old == slot)) old.release();
}

void OrvBridge::outcome(lua::LuaFunctionRef& slot, const char* name, const std::string& orderId) {
    Log::info(std::string("OrvBridge.") + name + ": " + orderId);
    // The call empties this slot only; a success leaves the failure and abort functions stored. A
    // second success without a new function finds nothing and is just logged.
    if (!callOnceAndRelease(slot, std::string("OrvBridge.") + name, orderId))
        Log::info(std::string("OrvBridge.") + name + ": no script function is stored");
}

void OrvBridge::on_pay_success(const std::string& orderId) { outcome(lua_pay_success_callback, "on_pay_success", orderId); }
void OrvBridge::on_pay_failure(const std::string& orderId) { outcome(lua_pay_failure_callback, "on_pay_failure", orderId); }
void OrvBridge::on_pay_abort(const std::string& orderId) { outcome(lua_pay_abort_callback, "on_pay_abort", orderId); }

std::string OrvBridge::native_callPay(const std::string& productId, const std::string& extend) {
    PaymentSdk* payment = Sdk::current().payment.get();
    if (!payment) {
        Log::warning("OrvBridge.native_callPay(" + productId + "): no payment platform here");
        // An empty order id tells the caller that no payment was started.
        return {};
    }
    std::string orderId = payment->pay(productId, extend);
    Log::info("OrvBridge.native_callPay(" + productId + "): order " + orderId);
    return orderId;
}

void OrvBridge::reset() {
    // Releasing comes before the assignments below, which drop the references needed for it.
    lua_pay_success_callback.release();
    lua_pay_failure_callback.release();
    lua_pay_abort_callback.release();
    lua_pay_success_callback = {};
    lua_pay_failure_callback = {};
    lua_pay_abort_callback = {};
}

}  // namespace fern::host
