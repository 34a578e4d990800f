/*
 * Converts values between C++ and the Lua stack, one Stack specialisation per kind of type, chosen
 * at compile time. Containers, optionals, enums and smart pointers delegate to the Stack of what
 * they hold, so conversions nest, for example a map of vectors of numbers. get signals a bad value
 * by throwing TypeMismatch, while is answers without throwing and is often stricter than get.
 * pushResult sits on top for return values and decides how many Lua values a C++ result becomes.
 */
#pragma once

#include <cmath>
#include <limits>
#include <map>
#include <memory>
#include <new>
#include <optional>
#include <string>
#include <string_view>
#include <tuple>
#include <type_traits>
#include <unordered_map>
#include <vector>

#include "engine/core/Ref.h"
#include "engine/lua/LuaApi.h"
#include "engine/lua/Registry.h"
#include "engine/lua/ValueTypes.h"

namespace fern::lua {

// Thrown by a conversion that cannot take the Lua value; the binding layer adds the argument number, the
// function name and what was given.
struct TypeMismatch {
    // Only the pointer is kept, so the text must outlive the throw; the conversions here pass
    // string literals or static type names.
    const char* expected;
};

// Stack<T>: how a C++ type crosses the Lua stack. push(L, v) pushes one value; get(L, i) converts the value
// at i or throws TypeMismatch; is(L, i) is the strict type test used to choose between overloads; optional
// tells whether a missing argument is acceptable.
template <class T, class Enable = void>
struct Stack;

inline int absIndex(lua_State* L, int i) {
    // Converts a relative index before pushes move the top: with five values, -1 becomes 5 and -2
    // becomes 4. Positive indices and pseudo-indices, which lie at LUA_REGISTRYINDEX and below, do
    // not depend on the top and pass unchanged.
    return i > 0 || i <= LUA_REGISTRYINDEX ? i : lua_gettop(L) + i + 1;
}

template <>
struct Stack<bool> {
    static constexpr bool optional = false;
    static void push(lua_State* L, bool v) { lua_pushboolean(L, v); }
    // Follows Lua truth and never throws: nil and a missing argument are false, while 0 and the
    // empty string are true.
    static bool get(lua_State* L, int i) { return lua_toboolean(L, i) != 0; }
    static bool is(lua_State* L, int i) { return lua_type(L, i) == LUA_TBOOLEAN; }
};

template <class T>
struct Stack<T, std::enable_if_t<std::is_integral_v<T> && !std::is_same_v<T, bool>>> {
    static constexpr bool optional = false;
    // Lua numbers are doubles, so 64-bit integers beyond 2^53 may be rounded on the way out.
    static void push(lua_State* L, T v) { lua_pushnumber(L, static_cast<lua_Number>(v)); }
    static T get(lua_State* L, int i) {
        // lua_isnumber also accepts numeric strings such as "12", which is() does not; overload
        // choice is therefore stricter than conversion.
        if (!lua_isnumber(L, i)) throw TypeMismatch{"number"};
        lua_Number n = std::trunc(lua_tonumber(L, i));
        // Checked before the cast: converting an out-of-range double is undefined behaviour. Both bounds are
        // powers of two (or zero), so they are exact as doubles.
        constexpr lua_Number low = static_cast<lua_Number>(std::numeric_limits<T>::min());
        // This is max + 1, reached without overflow. For uint8_t it is (255 / 2 + 1) * 2 = 256, so
        // 255.7 truncates to 255 and passes while 256 is refused. Casting max itself would round
        // for 64-bit types.
        constexpr lua_Number high = static_cast<lua_Number>(std::numeric_limits<T>::max() / 2 + 1) * 2;
        // Written as a negated test so that NaN, for which both comparisons are false, is refused
        // too.
        if (!(n >= low && n < high)) throw TypeMismatch{"number in the integer range"};
        return static_cast<T>(n);
    }
    static bool is(lua_State* L, int i) { return lua_type(L, i) == LUA_TNUMBER; }
};

template <class T>
struct Stack<T, std::enable_if_t<std::is_floating_point_v<T>>> {
    static constexpr bool optional = false;
    static void push(lua_State* L, T v) { lua_pushnumber(L, static_cast<lua_Number>(v)); }
    static T get(lua_State* L, int i) {
        if (!lua_isnumber(L, i)) throw TypeMismatch{"number"};
        // No range check here: NaN and infinities pass through, and a float target rounds to its
        // own precision.
        return static_cast<T>(lua_tonumber(L, i));
    }
    static bool is(lua_State* L, int i) { return lua_type(L, i) == LUA_TNUMBER; }
};

template <class T>
struct Stack<T, std::enable_if_t<std::is_enum_v<T>>> {
    using U = std::underlying_type_t<T>;
    static constexpr bool optional = false;
    static void push(lua_State* L, T v) { Stack<U>::push(L, static_cast<U>(v)); }
    // Only the range of the underlying type is checked; a number that matches no enumerator is
    // still accepted.
    static T get(lua_State* L, int i) { return static_cast<T>(Stack<U>::get(L, i)); }
    static bool is(lua_State* L, int i) { return Stack<U>::is(L, i); }
};

template <>
struct Stack<std::string_view> {
    static constexpr bool optional = false;
    static void push(lua_State* L, std::string_view v) { lua_pushlstring(L, v.data(), v.size()); }
    // The view points into the Lua string, which stays on the stack for the whole call.
    static std::string_view get(lua_State* L, int i) {
        size_t size = 0;
        // A number is accepted as text, and lua_tolstring then changes that stack slot into a
        // string. Testing the type first limits the conversion to these two types.
        const char* text = lua_type(L, i) == LUA_TSTRING || lua_type(L, i) == LUA_TNUMBER
                               ? lua_tolstring(L, i, &size)
                               : nullptr;
        if (!text) throw TypeMismatch{"string"};
        // The size comes from Lua, so zero bytes inside the string are kept.
        return {text, size};
    }
    static bool is(lua_State* L, int i) { return lua_type(L, i) == LUA_TSTRING; }
};

template <>
struct Stack<std::string> {
    static constexpr bool optional = false;
    static void push(lua_State* L, const std::string& v) { lua_pushlstring(L, v.data(), v.size()); }
    // Copies the text, so unlike the view the result stays valid after the Lua string is gone.
    static std::string get(lua_State* L, int i) { return std::string(Stack<std::string_view>::get(L, i)); }
    static bool is(lua_State* L, int i) { return lua_type(L, i) == LUA_TSTRING; }
};

template <>
struct Stack<const char*> {
    static constexpr bool optional = false;
    static void push(lua_State* L, const char* v) {
        // Null goes out as nil, but nil does not come back as null: get refuses it like any other
        // non-string. std::optional is the way to accept it.
        if (v)
            lua_pushstring(L, v);
        else
            lua_pushnil(L);
    }
    // Lua ends its strings with a zero byte, so the pointer works as a C string. It is borrowed
    // from the Lua string, and a reader that stops at the first zero misses whatever follows an
    // embedded one.
    static const char* get(lua_State* L, int i) { return Stack<std::string_view>::get(L, i).data(); }
    static bool is(lua_State* L, int i) { return lua_type(L, i) == LUA_TSTRING; }
};

template <class T>
const char* engineTypeName() {
    return T::staticType().name.data();  // TypeInfo names are string literals
}

// Engine objects: nil is nullptr, and so is a destroyed object (it reads as null everywhere).
template <class T>
struct Stack<T*, std::enable_if_t<std::is_base_of_v<Object, T>>> {
    using Plain = std::remove_const_t<T>;
    static constexpr bool optional = false;
    static void push(lua_State* L, T* object) { pushObject(L, const_cast<Plain*>(object)); }
    static T* get(lua_State* L, int i) {
        // A missing argument counts as nil here, so pointer parameters need no optional to be left
        // out at this level.
        if (lua_isnoneornil(L, i)) return nullptr;
        ObjectBox* box = objectBox(L, i);
        if (!box) throw TypeMismatch{engineTypeName<Plain>()};
        // The box reaches the object through a slot that reads null once the object is destroyed.
        // That test has to precede isA, and it means a destroyed object of any type is accepted as
        // null.
        Object* object = box->slot->object;
        if (!object) return nullptr;
        if (!object->isA(Plain::staticType())) throw TypeMismatch{engineTypeName<Plain>()};
        return static_cast<T*>(object);
    }
    static bool is(lua_State* L, int i) {
        // Mirrors get case by case, so it is true exactly when get would not throw. As a result
        // nil fits every engine pointer type and cannot tell two such overloads apart.
        if (lua_isnoneornil(L, i)) return true;
        ObjectBox* box = objectBox(L, i);
        if (!box) return false;
        return !box->slot->object || box->slot->object->isA(Plain::staticType());
    }
};

template <class T>
struct Stack<Ref<T>> {
    static constexpr bool optional = false;
    static void push(lua_State* L, const Ref<T>& ref) { Stack<T*>::push(L, ref.get()); }
    // The type check and the null rules are those of the raw pointer; a nil or destroyed object
    // gives a Ref built from nullptr.
    static Ref<T> get(lua_State* L, int i) { return Ref<T>(Stack<T*>::get(L, i)); }
    static bool is(lua_State* L, int i) { return Stack<T*>::is(L, i); }
};

// Objects made for scripts that nobody else owns: the userdata owns them and deletes them when collected.
template <class T>
struct Stack<std::unique_ptr<T>, std::enable_if_t<std::is_base_of_v<Object, T>>> {
    // Only push exists, so this type works as a return value but not as a parameter. The pointer
    // is released first because the userdata becomes the owner.
    static void push(lua_State* L, std::unique_ptr<T> object) {
        T* raw = object.release();
        pushObject(L, raw, raw);
    }
};

// Plain objects that scripts and C++ own together (actions, easing objects): the userdata holds a share. A
// script may pass nil (nullptr); an object that is not shared-owned is refused (no share can be made of it).
template <class T>
struct Stack<std::shared_ptr<T>, std::enable_if_t<std::is_base_of_v<Object, T>>> {
    using Plain = std::remove_const_t<T>;
    static constexpr bool optional = false;
    static void push(lua_State* L, const std::shared_ptr<T>& object) {
        pushShared(L, std::const_pointer_cast<Plain>(object));
    }
    static std::shared_ptr<T> get(lua_State* L, int i) {
        if (lua_isnoneornil(L, i)) return nullptr;
        // The raw pointer conversion does the type check. Once it returns an object, the slot is
        // known to hold a box, so the second lookup needs no null test.
        T* object = Stack<T*>::get(L, i);
        if (!object) return nullptr;
        ObjectBox* box = objectBox(L, i);
        if (!box->shared) throw TypeMismatch{engineTypeName<Plain>()};
        // The aliasing constructor shares the reference count of box->shared while pointing at the
        // object as a T.
        return std::shared_ptr<T>(box->shared, object);
    }
    static bool is(lua_State* L, int i) { return Stack<T*>::is(L, i); }
};

template <class T>
struct Stack<T, std::enable_if_t<IsValueType<T>::value>> {
    static_assert(std::is_trivially_copyable_v<T> && std::is_trivially_destructible_v<T>,
                  "value types live in userdata that is never finalised");
    static constexpr bool optional = false;
    // Copies the value into fresh userdata memory. valueKey<T>() marks its type and must be the
    // same key that pointer looks up.
    static void push(lua_State* L, const T& v) { new (newValueBox(L, valueKey<T>(), sizeof(T))) T(v); }
    // Gives the address inside the userdata, so writes through it change the value the script
    // holds. It is null for any other type and valid only while the userdata lives.
    static T* pointer(lua_State* L, int i) { return static_cast<T*>(valueBox(L, i, valueKey<T>())); }
    static T get(lua_State* L, int i) {
        T* p = pointer(L, i);
        if (!p) throw TypeMismatch{IsValueType<T>::name};
        // Returns a copy; later changes on either side do not reach the other.
        return *p;
    }
    static bool is(lua_State* L, int i) { return pointer(L, i) != nullptr; }
};

template <class T>
struct Stack<std::optional<T>> {
    static constexpr bool optional = true;
    static void push(lua_State* L, const std::optional<T>& v) {
        if (v)
            Stack<T>::push(L, *v);
        else
            lua_pushnil(L);
    }
    static std::optional<T> get(lua_State* L, int i) {
        // Only nil or a missing argument is empty. A value of the wrong type still throws from
        // Stack<T>, and false in an optional<bool> is a value, not an absence.
        if (lua_isnoneornil(L, i)) return std::nullopt;
        return Stack<T>::get(L, i);
    }
    static bool is(lua_State* L, int i) { return lua_isnoneornil(L, i) || Stack<T>::is(L, i); }
};

template <class T>
struct Stack<std::vector<T>> {
    static constexpr bool optional = false;
    static void push(lua_State* L, const std::vector<T>& items) {
        lua_createtable(L, static_cast<int>(items.size()), 0);
        int n = 0;
        for (const T& item : items) {
            Stack<T>::push(L, item);
            // Lua arrays start at 1, so n is raised before use; lua_rawseti also pops the item and
            // leaves the table on top for the next one.
            lua_rawseti(L, -2, ++n);
        }
    }
    static std::vector<T> get(lua_State* L, int i) {
        if (!lua_istable(L, i)) throw TypeMismatch{"table"};
        // Each element is pushed during the loop, which would make a relative index point at
        // something else.
        i = absIndex(L, i);
        std::vector<T> items;
        // The length is only well defined for a table without holes. A nil inside it goes to
        // Stack<T>::get, which may take it or throw depending on T.
        int n = static_cast<int>(lua_objlen(L, i));
        items.reserve(n);
        for (int k = 1; k <= n; ++k) {
            lua_rawgeti(L, i, k);
            items.push_back(Stack<T>::get(L, -1));
            lua_pop(L, 1);
        }
        return items;
    }
    // Looks at the table alone, not its elements, so overloads taking vectors or maps of different
    // types cannot be told apart by this test.
    static bool is(lua_State* L, int i) { return lua_istable(L, i); }
};

// Shared by std::map and std::unordered_map below, which differ only in the container that get
// fills and push walks.
template <class Map>
struct StringMapStack {
    using T = typename Map::mapped_type;
    static constexpr bool optional = false;
    static void push(lua_State* L, const Map& items) {
        lua_createtable(L, 0, static_cast<int>(items.size()));
        for (const auto& [key, value] : items) {
            lua_pushlstring(L, key.data(), key.size());
            Stack<T>::push(L, value);
            // Key and value lie above the table, hence -3; both are popped by the call.
            lua_rawset(L, -3);
        }
    }
    static Map get(lua_State* L, int i) {
        if (!lua_istable(L, i)) throw TypeMismatch{"table"};
        i = absIndex(L, i);
        Map items;
        // A nil key starts the traversal. Each round pops the value and keeps the key, from which
        // lua_next goes on.
        lua_pushnil(L);
        while (lua_next(L, i)) {
            // lua_tolstring on a number key would change the key under lua_next, so only strings are keys.
            if (lua_type(L, -2) != LUA_TSTRING) throw TypeMismatch{"table with string keys"};
            size_t size = 0;
            const char* key = lua_tolstring(L, -2, &size);
            // The key is copied with its length, so embedded zero bytes survive. Values convert
            // through Stack<T>, and one that does not fit throws and gives up the whole map.
            items.emplace(std::string(key, size), Stack<T>::get(L, -1));
            lua_pop(L, 1);
        }
        return items;
    }
    static bool is(lua_State* L, int i) { return lua_istable(L, i); }
};

template <class T>
struct Stack<std::map<std::string, T>> : StringMapStack<std::map<std::string, T>> {};
template <class T>
struct Stack<std::unordered_map<std::string, T>> : StringMapStack<std::unordered_map<std::string, T>> {};

// Lets pushResult recognise tuples: false for every type except the std::tuple specialisation that
// follows.
template <class T>
struct IsTuple : std::false_type {};
template <class... A>
struct IsTuple<std::tuple<A...>> : std::true_type {};

// Pushes a C++ result; returns how many Lua values it became (tuples become several).
template <class R>
int pushResult(lua_State* L, R&& value) {
    using D = std::remove_cvref_t<R>;
    // The branches run from special to general, and the last one hands whatever is left to its
    // Stack. nullptr needs its own branch because no Stack takes std::nullptr_t.
    if constexpr (std::is_same_v<D, std::nullptr_t>) {
        lua_pushnil(L);
        return 1;
    } else if constexpr (std::is_array_v<D>) {
        // A string literal returned by reference arrives as a char array and decays to a pointer
        // here.
        Stack<const char*>::push(L, value);
        return 1;
    } else if constexpr (IsTuple<D>::value) {
        // Adds up the counts of the items, so a tuple of an int and a string gives 2, a nested
        // tuple counts each of its own items, and an empty tuple gives 0.
        return std::apply(
            [L](auto&&... items) { return (0 + ... + pushResult(L, std::forward<decltype(items)>(items))); },
            std::forward<R>(value));
    } else if constexpr (std::is_base_of_v<Object, D>) {
        static_assert(std::is_lvalue_reference_v<R>, "engine objects are returned by pointer or reference");
        // The object is passed by address, not copied, which is why a temporary is ruled out
        // above.
        Stack<D*>::push(L, const_cast<D*>(&value));
        return 1;
    } else if constexpr (std::is_pointer_v<D> && !std::is_same_v<D, const char*>) {
        // Const is stripped so that const T* and T* share one Stack. const char* is excluded in
        // the condition and goes to its own specialisation as text.
        Stack<std::add_pointer_t<std::remove_const_t<std::remove_pointer_t<D>>>>::push(
            L, const_cast<std::remove_const_t<std::remove_pointer_t<D>>*>(value));
        return 1;
    } else {
        Stack<D>::push(L, std::forward<R>(value));
        return 1;
    }
}

}  // namespace fern::lua
