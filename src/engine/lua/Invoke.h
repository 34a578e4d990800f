/*
 * Turns C++ callables into Overload records that Lua calls can be matched against and run through.
 * makeFree and makeMember read the signature with FnTraits, hand the callable to StateData to
 * keep, and pick a Binder, or a RawBinder for functions that work on the stack themselves. A
 * Binder's matches tests the stack without calling anything; its invoke fetches the self, converts
 * the arguments, calls and pushes the result. Failed conversions leave as C++ exceptions, so
 * invoke has to run under a caller that handles them.
 */
#pragma once

#include <array>
#include <functional>
#include <tuple>
#include <type_traits>
#include <utility>

#include "engine/lua/ApiTypes.h"
#include "engine/lua/Stack.h"

namespace fern::lua {

// ---- Signatures of bindable callables ----

template <class F>
struct FnTraits : FnTraits<decltype(&std::remove_cvref_t<F>::operator())> {
    static constexpr bool isMember = false;  // a functor: its own class is not a script-visible self
};
template <class R, class... A>
struct FnTraits<R (*)(A...)> {
    using Ret = R;
    using Args = std::tuple<A...>;
    static constexpr bool isMember = false;
};
// Since C++17 noexcept is part of a function's type, so without these variants a noexcept function
// would match no specialization.
template <class R, class... A>
struct FnTraits<R (*)(A...) noexcept> : FnTraits<R (*)(A...)> {};
template <class R, class C, class... A>
struct FnTraits<R (C::*)(A...)> {
    using Ret = R;
    using Args = std::tuple<A...>;
    using Class = C;
    static constexpr bool isMember = true;
};
template <class R, class C, class... A>
struct FnTraits<R (C::*)(A...) const> : FnTraits<R (C::*)(A...)> {};
template <class R, class C, class... A>
struct FnTraits<R (C::*)(A...) noexcept> : FnTraits<R (C::*)(A...)> {};
template <class R, class C, class... A>
struct FnTraits<R (C::*)(A...) const noexcept> : FnTraits<R (C::*)(A...)> {};

// ---- Arguments ----

// How one C++ parameter is taken from Lua: the stored form, and how it is handed to the callee.
template <class P>
struct Arg {
    using Stored = std::remove_cvref_t<P>;
    static constexpr int consumes = 1;
    static constexpr bool optional = Stack<Stored>::optional;
    static Stored get(lua_State* L, int i) { return Stack<Stored>::get(L, i); }
    static bool is(lua_State* L, int i) { return Stack<Stored>::is(L, i); }
    // A reference parameter binds to the stored copy, so what the callee writes through it does
    // not reach the script's value; by-value parameters take the copy by move.
    static decltype(auto) pass(Stored& s) {
        if constexpr (std::is_lvalue_reference_v<P>)
            return (s);
        else
            return std::move(s);
    }
};

// A reference to an engine object must not be null.
template <class P>
requires std::is_lvalue_reference_v<P> && std::is_base_of_v<Object, std::remove_cvref_t<P>>
struct Arg<P> {
    using T = std::remove_reference_t<P>;
    using Stored = T*;
    static constexpr int consumes = 1;
    static constexpr bool optional = false;
    static Stored get(lua_State* L, int i) {
        T* object = Stack<T*>::get(L, i);
        if (!object) throw TypeMismatch{engineTypeName<std::remove_const_t<T>>()};
        return object;
    }
    // Nil and missing arguments are refused here too, so that overload matching agrees with get,
    // which throws on null.
    static bool is(lua_State* L, int i) { return !lua_isnoneornil(L, i) && Stack<T*>::is(L, i); }
    static T& pass(Stored s) { return *s; }
};

// The raw state, for the rare function that works on the stack itself; takes no Lua argument.
template <>
struct Arg<lua_State*> {
    using Stored = lua_State*;
    static constexpr int consumes = 0;
    static constexpr bool optional = true;
    static Stored get(lua_State* L, int) { return L; }
    static bool is(lua_State*, int) { return true; }
    static lua_State* pass(Stored s) { return s; }
};

// getArg and getSelf rely on [[noreturn]]: their failure paths have no return value after these
// calls.
[[noreturn]] void throwArgError(lua_State* L, int index, int shown, const char* name, const char* expected);
[[noreturn]] void throwBadSelf(lua_State* L, const char* name, const char* expected);
[[noreturn]] void throwDestroyed(lua_State* L, const char* name);

template <class P>
typename Arg<P>::Stored getArg(lua_State* L, int index, int shown, const char* name) {
    // TypeMismatch carries only the expected type; the argument number and member name are known
    // here and are added to the message.
    try {
        return Arg<P>::get(L, index);
    } catch (const TypeMismatch& e) {
        throwArgError(L, index, shown, name, e.expected);
    }
}

// ---- Self ----

template <class T>
bool isSelf(lua_State* L, int i) {
    if constexpr (IsValueType<T>::value) {
        return Stack<T>::pointer(L, i) != nullptr;
    } else {
        ObjectBox* box = objectBox(L, i);
        // A box whose object is destroyed still matches, so the call goes on to getSelf and fails
        // with the "destroyed" message instead of as a mismatch.
        return box && (!box->slot->object || box->slot->object->isA(T::staticType()));
    }
}

template <class T>
T& getSelf(lua_State* L, const char* name) {
    if constexpr (IsValueType<T>::value) {
        T* p = Stack<T>::pointer(L, 1);
        if (!p) throwBadSelf(L, name, IsValueType<T>::name);
        return *p;
    } else {
        ObjectBox* box = objectBox(L, 1);
        if (!box) throwBadSelf(L, name, engineTypeName<T>());
        Object* object = box->slot->object;
        if (!object) throwDestroyed(L, name);
        if (!object->isA(T::staticType())) throwBadSelf(L, name, engineTypeName<T>());
        // The cast is valid only because of the null and isA checks before it; keep them in this
        // order, as isA needs a live object.
        return *static_cast<T*>(object);
    }
}

// ---- Calls ----

template <class... A>
constexpr std::array<int, sizeof...(A) + 1> argOffsets() {
    // Stack distance of each parameter from First, with the total as the last element. For (float,
    // lua_State*, int) the parameters take 1, 0 and 1 slots, giving {0, 1, 1, 2}.
    std::array<int, sizeof...(A) + 1> offsets{};
    int consumes[] = {Arg<A>::consumes..., 0};
    for (size_t i = 0; i < sizeof...(A); ++i)
        offsets[i + 1] = offsets[i] + consumes[i];
    return offsets;
}

template <class... A>
constexpr int requiredArgs() {
    bool optional[] = {Arg<A>::optional..., true};
    int consumes[] = {Arg<A>::consumes..., 0};
    // Only trailing optional parameters may be left out. With one slot each and optional flags
    // {false, true, false}, counted runs 1, 2, 3 and required ends at 3; with {false, true} it
    // stays at 1.
    int required = 0, counted = 0;
    for (size_t i = 0; i < sizeof...(A); ++i) {
        counted += consumes[i];
        if (!optional[i]) required = counted;
    }
    return required;
}

template <class F, class Self, int First, class R, class... A>
struct Binder {
    static constexpr bool hasSelf = !std::is_void_v<Self>;
    static constexpr auto offsets = argOffsets<A...>();
    static constexpr int selfArgs = hasSelf ? 1 : 0;
    // For a method First is 2, so stack index 2 is shown as argument 1; for a property setter
    // First is 3 and the value at index 3 is also shown as 1.
    static constexpr int shownBase = First - 1;  // arguments are numbered as the script wrote them

    static int invoke(lua_State* L, const Callable* callable, const char* name) {
        // The cast relies on overload() pairing this invoke with a Callable made for the same F.
        // The callable is run as const, so a mutable lambda will not compile.
        const F& f = static_cast<const CallableOf<F>*>(callable)->fn;
        return call(L, f, name, std::index_sequence_for<A...>{});
    }

    template <size_t... I>
    static int call(lua_State* L, const F& f, [[maybe_unused]] const char* name, std::index_sequence<I...>) {
        if constexpr (hasSelf) {
            auto& self = getSelf<Self>(L, name);
            // Braces fix the evaluation order left to right, so the first bad argument is the one
            // reported, after the self has been checked.
            std::tuple<typename Arg<A>::Stored...> args{
                getArg<A>(L, First + offsets[I], First + offsets[I] - shownBase, name)...};
            return finish(L, [&]() -> decltype(auto) {
                return std::invoke(f, self, Arg<A>::pass(std::get<I>(args))...);
            });
        } else {
            std::tuple<typename Arg<A>::Stored...> args{
                getArg<A>(L, First + offsets[I], First + offsets[I] - shownBase, name)...};
            return finish(
                L, [&]() -> decltype(auto) { return std::invoke(f, Arg<A>::pass(std::get<I>(args))...); });
        }
    }

    template <class Body>
    static int finish(lua_State* L, Body&& body) {
        if constexpr (std::is_void_v<R>) {
            body();
            return 0;
        } else {
            // The body runs inside this call while args is still alive in the caller, so a
            // returned reference into an argument is valid until it has been pushed.
            return pushResult<R>(L, body());
        }
    }

    static bool matches(lua_State* L) {
        if constexpr (hasSelf)
            if (!isSelf<Self>(L, 1)) return false;
        return matchArgs(L, std::index_sequence_for<A...>{});
    }
    template <size_t... I>
    static bool matchArgs([[maybe_unused]] lua_State* L, std::index_sequence<I...>) {
        // The leading true makes a callable without parameters match; otherwise testing stops at
        // the first argument that does not fit.
        return (true && ... && Arg<A>::is(L, First + offsets[I]));
    }

    template <class P>
    static void describeParam(std::vector<ApiType>& out) {
        if constexpr (Arg<P>::consumes > 0) {
            ApiType type = apiTypeOf<P>();
            // A parameter that is already an optional in C++ is not wrapped a second time.
            if (Arg<P>::optional && type.shape != ApiType::Shape::Optional)
                type = apiWrapped(ApiType::Shape::Optional, std::move(type));
            out.push_back(std::move(type));
        }
    }
    static void describe(ApiSignature& out) {
        (describeParam<A>(out.params), ...);
        apiResults<R>(out.results);
    }

    static Overload overload(const Callable* fn) {
        Overload o;
        // Both limits count stack slots, including those before First. A method with one required
        // and one optional argument has First = 2, so it accepts 2 to 3 slots: the self and one or
        // two arguments.
        o.minArgs = First - 1 + requiredArgs<A...>();
        o.maxArgs = First - 1 + offsets[sizeof...(A)];
        o.matches = &matches;
        o.invoke = &invoke;
        o.fn = fn;
        o.describe = &describe;
        return o;
    }
};

// Raw functions take the state and return how many results they pushed.
template <class F, class Self, int First>
struct RawBinder {
    static int invoke(lua_State* L, const Callable* callable, const char* name) {
        const F& f = static_cast<const CallableOf<F>*>(callable)->fn;
        if constexpr (std::is_void_v<Self>)
            return std::invoke(f, L);
        else
            return std::invoke(f, getSelf<Self>(L, name), L);
    }
    static bool matches(lua_State*) { return true; }
    static void describe(ApiSignature& out) { out.raw = true; }
    // The limits 0 and 1048576 with an always true match leave all argument checking to the
    // function, which sees the stack as it is, self included.
    static Overload overload(const Callable* fn) { return Overload{0, 1 << 20, &matches, &invoke, fn, &describe}; }
};

// Left undefined for an empty tuple, so binding a callable without a self parameter as a member
// fails to compile.
template <class Tuple>
struct TupleTail;
template <class H, class... T>
struct TupleTail<std::tuple<H, T...>> {
    using Head = H;
    using type = std::tuple<T...>;
};

template <class F, class Self, int First, class R, class Args>
struct BinderFor;
// Raw needs exactly an int result and lua_State* as the only parameter after the self. With a
// further parameter the Binder is used, and the int is pushed as a result instead of being read as
// a result count.
template <class F, class Self, int First, class R, class... A>
struct BinderFor<F, Self, First, R, std::tuple<A...>> {
    using type =
        std::conditional_t<std::is_same_v<R, int> && std::is_same_v<std::tuple<A...>, std::tuple<lua_State*>>,
                           RawBinder<F, Self, First>, Binder<F, Self, First, R, A...>>;
};

// A callable with no script self (static functions, constructors, static properties), arguments from First.
template <int First, class F>
Overload makeFree(StateData& data, F f) {
    using Tr = FnTraits<F>;
    // StateData keeps the callable, since the Overload holds only a plain pointer to it.
    const Callable* fn = data.keep(std::make_unique<CallableOf<F>>(std::move(f)));
    return BinderFor<F, void, First, typename Tr::Ret, typename Tr::Args>::type::overload(fn);
}

// R and Rest are passed in because the adapter is a generic lambda: its operator() is a template,
// whose address FnTraits cannot take.
template <class T, int First, class R, class Rest, class G>
Overload makeMemberAdapted(StateData& data, G g) {
    const Callable* fn = data.keep(std::make_unique<CallableOf<G>>(std::move(g)));
    return BinderFor<G, T, First, R, Rest>::type::overload(fn);
}

// A callable on an object or value of class T: a member function pointer, or a callable whose first parameter
// is T& / const T& / T*. Arguments after the self start at First.
template <class T, int First, class F>
Overload makeMember(StateData& data, F f) {
    using Tr = FnTraits<F>;
    if constexpr (Tr::isMember) {
        const Callable* fn = data.keep(std::make_unique<CallableOf<F>>(std::move(f)));
        // The self is checked against T, not the class that declares the member, so a function
        // inherited from a C++ base can be bound on T.
        return BinderFor<F, T, First, typename Tr::Ret, typename Tr::Args>::type::overload(fn);
    } else {
        using First_ = typename TupleTail<typename Tr::Args>::Head;
        using Rest = typename TupleTail<typename Tr::Args>::type;
        if constexpr (std::is_pointer_v<First_>) {
            // getSelf yields a reference, so this adapter turns it into the pointer the callable
            // expects, which is therefore never null.
            auto adapted = [f = std::move(f)](T& self, auto&&... args) -> decltype(auto) {
                return f(&self, std::forward<decltype(args)>(args)...);
            };
            return makeMemberAdapted<T, First, typename Tr::Ret, Rest>(data, std::move(adapted));
        } else {
            const Callable* fn = data.keep(std::make_unique<CallableOf<F>>(std::move(f)));
            return BinderFor<F, T, First, typename Tr::Ret, Rest>::type::overload(fn);
        }
    }
}

}  // namespace fern::lua
