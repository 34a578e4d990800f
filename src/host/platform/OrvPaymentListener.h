#pragma once

#include <deque>
#include <string>
#include <string_view>

#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/lua/LuaFunctionRef.h"
#include "host/bridge/LuaHandleNode.h"

namespace fern::host {

// Receives the payment platform's results, which the Android side sends as messages to the scene object
// "OrvPaymentListener", and hands them to one script function as (evName, orderId, arg), at most one per
// frame, in arrival order. One instance on a persistent object of that name; a second copy destroys its own.
class OrvPaymentListener : public Component {
public:
    FERN_OBJECT(OrvPaymentListener, Component)

    struct EVNode {
        std::string orderId;
        std::string evName;
        std::string arg;
    };

    static OrvPaymentListener* GetInstance();

    void OrvOnPaySuccess(const std::string& orderId) { AddPayment(orderId, "OrvOnPaySuccess"); }
    void OrvOnPayFailure(const std::string& orderId) { AddPayment(orderId, "OrvOnPayFailure"); }
    void OrvOnPayAbort(const std::string& orderId) { AddPayment(orderId, "OrvOnPayAbort"); }
    void OrvOnPayPending(const std::string& orderId) { AddPayment(orderId, "OrvOnPayPending"); }
    void AddEvent(const std::string& orderId, const std::string& evName, const std::string& arg);
    // Fills an empty node only: a second registration keeps the first function.
    void SetOrvPaymentListenerHandler(lua::LuaFunctionRef handle);

    void awake() override;
    void update() override;
    void onDestroy() override;
    bool receiveMessage(std::string_view method, std::string_view argument) override;

    const std::deque<EVNode>& events() const { return m_evLists; }

private:
    // A result from the Android side; one without an order id is a fault of that side, logged and still
    // handed on, so the script learns of the outcome.
    void AddPayment(const std::string& orderId, const char* evName);

    static Ref<OrvPaymentListener> instance;
    LuaHandleNode m_luaHandle;
    std::deque<EVNode> m_evLists;
};

}  // namespace fern::host
