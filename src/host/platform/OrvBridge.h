#pragma once

#include <string>

#include "engine/lua/LuaFunctionRef.h"

namespace fern::host {

// The older payment interface: one stored script function per outcome, each called at most once.
// native_callPay starts a purchase on the payment platform (the SDK device; on the desktop its simulator),
// whose result comes back through OrvPaymentListener; the other native calls do nothing here.
class OrvBridge {
public:
    static lua::LuaFunctionRef lua_pay_success_callback;
    static lua::LuaFunctionRef lua_pay_failure_callback;
    static lua::LuaFunctionRef lua_pay_abort_callback;

    static void native_set_pay_success_callback(lua::LuaFunctionRef func) { replace(lua_pay_success_callback, func); }
    static void native_set_pay_failure_callback(lua::LuaFunctionRef func) { replace(lua_pay_failure_callback, func); }
    static void native_set_pay_abort_callback(lua::LuaFunctionRef func) { replace(lua_pay_abort_callback, func); }

    static void on_pay_success(const std::string& orderId);
    static void on_pay_failure(const std::string& orderId);
    static void on_pay_abort(const std::string& orderId);

    static void native_setGameUserId(const std::string& /*gameUserId*/) {}
    static void native_setGameLevel(int /*gameLevel*/) {}
    static void native_dc(const std::string& /*log*/, const std::string& /*extract*/) {}
    // The order id of the purchase, empty when no payment platform is there.
    static std::string native_callPay(const std::string& productId, const std::string& extend);

    // Lets go of every stored function (a new script state).
    static void reset();

private:
    static void replace(lua::LuaFunctionRef& slot, lua::LuaFunctionRef func);
    static void outcome(lua::LuaFunctionRef& slot, const char* name, const std::string& orderId);
};

}  // namespace fern::host
