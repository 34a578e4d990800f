/*
 * Publishes the payment listener, the older payment bridge and the Facebook calls to a Lua state.
 * The listener is bound as a component class whose methods work on an instance, while OrvBridge
 * and FBSDK are bound as static classes without one. The two payment paths stay separate: the
 * listener queues events for one function, and the bridge keeps one function per outcome in static
 * slots. The quoted names are what scripts look up, so changing one breaks the scripts that use
 * it.
 */
#include <string>

#include "engine/core/ComponentRegistry.h"
#include "engine/lua/Class.h"
#include "host/HostBindings.h"
#include "host/platform/FBSDK.h"
#include "host/platform/OrvBridge.h"
#include "host/platform/OrvPaymentListener.h"

namespace fern::host {

namespace {

// A script that calls one of the OrvOnPay methods queues the same event as a message from the
// Android side, and update() delivers it later. AddEvent also takes a free event name and an extra
// argument, and does not log an empty order id.
void bindOrvPaymentListener(lua_State* L) {
    ComponentRegistry::add<OrvPaymentListener>("OrvPaymentListener");
    lua::Class<OrvPaymentListener>(L, "OrvPaymentListener")
        .base<Component>()
        .staticMethod("GetInstance", [] { return OrvPaymentListener::GetInstance(); })
        .method("OrvOnPaySuccess", &OrvPaymentListener::OrvOnPaySuccess)
        .method("OrvOnPayFailure", &OrvPaymentListener::OrvOnPayFailure)
        .method("OrvOnPayAbort", &OrvPaymentListener::OrvOnPayAbort)
        .method("OrvOnPayPending", &OrvPaymentListener::OrvOnPayPending)
        .method("AddEvent", &OrvPaymentListener::AddEvent)
        .method("SetOrvPaymentListenerHandler", &OrvPaymentListener::SetOrvPaymentListenerHandler);
}

void bindOrvBridge(lua_State* L) {
    // Makes a getter and setter pair for one callback slot. Capturing the reference parameter by
    // reference binds to the static member it refers to, so both lambdas stay valid after this
    // helper returns.
    auto slot = [](lua::LuaFunctionRef& ref) {
        return std::pair{[&ref] { return ref; }, [&ref](lua::LuaFunctionRef f) { ref = std::move(f); }};
    };
    auto success = slot(OrvBridge::lua_pay_success_callback);
    auto failure = slot(OrvBridge::lua_pay_failure_callback);
    auto abort = slot(OrvBridge::lua_pay_abort_callback);
    // Scripts can store a callback in two ways: assigning the property writes the slot directly,
    // while the native_set functions go through OrvBridge::replace().
    lua::StaticClass<OrvBridge>(L, "OrvBridge")
        .property("lua_pay_success_callback", success.first, success.second)
        .property("lua_pay_failure_callback", failure.first, failure.second)
        .property("lua_pay_abort_callback", abort.first, abort.second)
        .function("native_set_pay_success_callback", &OrvBridge::native_set_pay_success_callback)
        .function("native_set_pay_failure_callback", &OrvBridge::native_set_pay_failure_callback)
        .function("native_set_pay_abort_callback", &OrvBridge::native_set_pay_abort_callback)
        .function("on_pay_success", &OrvBridge::on_pay_success)
        .function("on_pay_failure", &OrvBridge::on_pay_failure)
        .function("on_pay_abort", &OrvBridge::on_pay_abort)
        .function("native_setGameUserId", &OrvBridge::native_setGameUserId)
        .function("native_setGameLevel", &OrvBridge::native_setGameLevel)
        .function("native_dc", &OrvBridge::native_dc)
        .function("native_callPay", &OrvBridge::native_callPay);
}

void bindFacebook(lua_State* L) {
    lua::StaticClass<FBSDK>(L, "FBSDK")
        .function("Init", &FBSDK::Init)
        .function("IsInitialized", &FBSDK::IsInitialized)
        .function("IsLoggedIn", &FBSDK::IsLoggedIn)
        .function("LogInWithReadPermissions", &FBSDK::LogInWithReadPermissions)
        .function("Logout", &FBSDK::Logout)
        .function("GetCurrentAccessToken", &FBSDK::GetCurrentAccessToken)
        .function("GetMe", &FBSDK::GetMe)
        .function("GetPicture", &FBSDK::GetPicture)
        .function("GetPictureUrl", &FBSDK::GetPictureUrl)
        .function("GetPictureUrlByAccessToken", &FBSDK::GetPictureUrlByAccessToken)
        .function("ShareLink", &FBSDK::ShareLink);
}

}  // namespace

void bindPaymentBridges(lua_State* L) {
    bindOrvPaymentListener(L);
    bindOrvBridge(L);
    bindFacebook(L);
}

}  // namespace fern::host
