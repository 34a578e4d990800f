#pragma once

#include <cstdint>
#include <exception>
#include <utility>

#include "engine/core/Object.h"
#include "engine/lua/LuaFunctionRef.h"

namespace fern::host {

// The one way host components call into scripts: a holder for at most one script function, with the rules
// for registering, throttling, re-entrant calls and releasing. An Object only so that scripts can hold it as
// an opaque weak value (LuaHandleHost.GetLuaHandle); it is owned by whoever created it.
//
// Re-entrance: a call that unregisters its own node, or any nested call through it, keeps the function alive
// until the outermost call returns; only then is the reference released.
class LuaHandleNode : public Object {
public:
    FERN_OBJECT(LuaHandleNode, Object)

    // A slow node drops calls that come less than this long (game time) after the last accepted one.
    static constexpr double kSlowCallInterval = 1.0;

    LuaHandleNode();
    ~LuaHandleNode() override;

    // False, changing nothing, while a live handle is set or a call through the node runs (unregister first
    // to replace a handle).
    bool RegistHandle(lua::LuaFunctionRef handle, bool fastCall = true);
    // As RegistHandle, and the node releases the handle after its first call, for good.
    bool RegistOnceHandle(lua::LuaFunctionRef handle);
    // Releases the handle now, or when the running call through this node returns.
    void UnRegistHandle();

    // Calls the handle with up to nine arguments. A script error is logged and rethrown to the caller, with
    // the node's state restored as if the call had returned.
    template <class... A>
    void CallHandle(A&&... args) {
        static_assert(sizeof...(A) <= 9, "a handle takes up to nine arguments");
        if (!enterCall()) return;
        // m_handle stays put until the call returns: unregistering waits for it and registering is refused.
        try {
            CallScope scope{this};
            m_handle.call(std::forward<A>(args)...);
        } catch (const std::exception& e) {
            logCallError(e);
            throw;
        }
    }

    bool hasHandle() const { return m_handle.isAlive(); }
    const lua::LuaFunctionRef& handle() const { return m_handle; }
    int16_t handleClock() const { return m_handleClock; }
    bool needRelease() const { return m_needRelease; }
    bool fastCall() const { return m_fastCall; }
    double lastCall() const { return m_lastCall; }
    bool once() const { return m_once; }

private:
    // The owner of a node may be destroyed at once by the script the node is calling (DestroyImmediate from
    // a handler). Each running call watches a flag that the destructor sets, so it never touches the node
    // again; nested calls pass the news outwards.
    struct CallScope {
        explicit CallScope(LuaHandleNode* n) : node(n), outer(n->m_destroyedDuringCall) {
            n->m_destroyedDuringCall = &destroyed;
        }
        ~CallScope() {
            if (destroyed) {
                if (outer) *outer = true;
                return;
            }
            node->m_destroyedDuringCall = outer;
            node->leaveCall();
        }
        LuaHandleNode* node;
        bool* outer;
        bool destroyed = false;
    };

    // The checks and bookkeeping around a call, inline: they sit on every host-to-script call.
    bool enterCall() {
        if (!hasHandle()) return false;
        double now = gameTime();
        if (!m_fastCall && now - m_lastCall < kSlowCallInterval - kClockSlack) return false;
        m_lastCall = now;
        ++m_handleClock;
        return true;
    }
    void leaveCall() {
        --m_handleClock;
        if (m_needRelease || m_once) UnRegistHandle();
    }
    // Game time, in seconds: the scaled clock, standing still while the time scale is 0.
    static double gameTime();
    // Frame clocks accumulate rounding error, so "one second later" may read a hair under one second.
    static constexpr double kClockSlack = 1e-6;
    static void logCallError(const std::exception& e);

    lua::LuaFunctionRef m_handle;
    int16_t m_handleClock = 0;
    bool m_needRelease = false;
    bool m_fastCall = true;
    // Kept as double: a float clock rounds "one second later" below one second after a few minutes of play.
    double m_lastCall = -1.0;
    bool m_once = false;
    bool* m_destroyedDuringCall = nullptr;
};

}  // namespace fern::host
