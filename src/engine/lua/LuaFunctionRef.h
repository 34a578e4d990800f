#pragma once

#include <memory>
#include <tuple>
#include <type_traits>
#include <utility>

#include "engine/lua/LuaError.h"
#include "engine/lua/Stack.h"

namespace fern::lua {

// A C++ handle on a Lua function, kept in the registry. Copies share one reference: release() on any copy
// releases it for all, exactly once, and the last copy releases it when destroyed. A reference that outlives
// its state never touches it (isAlive() turns false when the state closes).
//
// call() runs the function on the state's main thread through the runtime's message handler, so errors
// arrive as LuaError with the traceback. call<R>() converts the first result; call<std::tuple<A, B>>()
// converts several.
class LuaFunctionRef {
public:
    LuaFunctionRef() = default;
    // The function at index; anything else gives an empty reference.
    LuaFunctionRef(lua_State* L, int index);

    bool isAlive() const { return handle_ && handle_->ref != LUA_NOREF && handle_->token->alive; }
    explicit operator bool() const { return isAlive(); }
    void release();

    // Pushes the function, or nil when the reference is not alive.
    void push(lua_State* L) const;
    lua_State* state() const { return isAlive() ? handle_->main : nullptr; }
    bool operator==(const LuaFunctionRef& other) const { return handle_ == other.handle_; }

    template <class R = void, class... A>
    R call(A&&... args) const {
        static_assert(sizeof...(A) <= 9, "up to nine arguments");
        lua_State* L = begin();  // the function, pushed on the call thread above its message handler
        int function = lua_gettop(L);
        int nargs = (0 + ... + pushResult(L, std::forward<A>(args)));
        constexpr int nresults = resultCount<R>();
        run(L, function, nargs, nresults);
        if constexpr (std::is_void_v<R>) {
            lua_settop(L, function - 1);
        } else {
            TopGuard guard{L, function - 1};
            return read<R>(L, function);
        }
    }

private:
    struct Handle {
        lua_State* main = nullptr;  // the state's main thread
        lua_State* L = nullptr;     // the thread calls run on
        int ref = LUA_NOREF;
        std::shared_ptr<AliveToken> token;
        ~Handle();
        void release();
    };
    struct TopGuard {
        lua_State* L;
        int top;
        ~TopGuard() { lua_settop(L, top); }
    };

    template <class R>
    static constexpr int resultCount() {
        if constexpr (std::is_void_v<R>)
            return 0;
        else if constexpr (IsTuple<R>::value)
            return std::tuple_size_v<R>;
        else
            return 1;
    }

    template <class R>
    static R read(lua_State* L, int first) {
        if constexpr (IsTuple<R>::value) {
            return readTuple<R>(L, first, std::make_index_sequence<std::tuple_size_v<R>>{});
        } else {
            try {
                return Stack<R>::get(L, first);
            } catch (const TypeMismatch& e) {
                throwResultError(L, first, e.expected);
            }
        }
    }
    template <class R, size_t... I>
    static R readTuple(lua_State* L, int first, std::index_sequence<I...>) {
        return R{read<std::tuple_element_t<I, R>>(L, first + static_cast<int>(I))...};
    }

    // The call path is inline: it sits under every host-to-script call.
    lua_State* begin() const {
        const Handle* h = handle_.get();
        if (!h || h->ref == LUA_NOREF || !h->token->alive) [[unlikely]]
            throwNotCallable();
        lua_State* L = h->L;
        if (!lua_checkstack(L, 24)) [[unlikely]]
            throwStackOverflow();
        lua_rawgeti(L, LUA_REGISTRYINDEX, h->ref);
        return L;
    }
    // A call made while another runs on the call thread (the script called a host function that calls a
    // script again) runs inside that host function's frame, where index 1 is the host function's first
    // argument, not the handler: such calls push the handler themselves.
    static inline thread_local int s_callsRunning = 0;
    static void run(lua_State* L, int function, int nargs, int nresults) {
        if (s_callsRunning > 0) [[unlikely]] {
            runNested(L, function, nargs, nresults);
            return;
        }
        ++s_callsRunning;
        const int status = lua_pcall(L, nargs, nresults, StateData::kCallHandlerIndex);
        --s_callsRunning;
        if (status != 0) [[unlikely]]
            throwCallError(L, function);
    }
    static void runNested(lua_State* L, int function, int nargs, int nresults);
    [[noreturn]] void throwNotCallable() const;
    [[noreturn]] static void throwStackOverflow();
    [[noreturn]] static void throwCallError(lua_State* L, int function);
    [[noreturn]] static void throwResultError(lua_State* L, int index, const char* expected);

    std::shared_ptr<Handle> handle_;
};

template <>
struct Stack<LuaFunctionRef> {
    static constexpr bool optional = false;
    static void push(lua_State* L, const LuaFunctionRef& f) { f.push(L); }
    static LuaFunctionRef get(lua_State* L, int i) {
        if (lua_isnoneornil(L, i)) return {};
        if (!lua_isfunction(L, i)) throw TypeMismatch{"function"};
        return LuaFunctionRef(L, i);
    }
    static bool is(lua_State* L, int i) { return lua_isnoneornil(L, i) || lua_isfunction(L, i); }
};

// Calls the function at top - nargs with the nargs values above it, through the runtime's message handler. On
// success nresults values replace the function and its arguments; on error the function and arguments are
// popped and LuaError is thrown.
void protectedCall(lua_State* L, int nargs, int nresults);

}  // namespace fern::lua
