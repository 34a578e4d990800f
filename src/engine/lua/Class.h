#pragma once

#include <memory>
#include <string>
#include <type_traits>

#include "engine/lua/ClassBuilder.h"
#include "engine/lua/Invoke.h"
#include "engine/lua/LuaFunctionRef.h"

namespace fern::lua {

// Declares a script-visible class: an engine object type (derived from fern::Object) or a value type (listed
// in ValueTypes.h). Registering the same class again adds members to it. Several registrations under one name
// are overloads, chosen by argument count and then by argument types. Members: PascalCase methods, camelCase
// properties, as the registration names them.
//   lua::Class<Foo>(L, "Game.Foo").base<Component>().method("Bar", &Foo::bar).property("size", &Foo::size);
template <class T>
class Class {
public:
    static constexpr bool isValue = IsValueType<T>::value;
    static_assert(isValue || std::is_base_of_v<Object, T>, "bind engine objects or declared value types");

    Class(lua_State* L, const std::string& name) : L_(L), data_(StateData::of(L)) {
        if constexpr (isValue)
            info_ = &defineClass(L, name, ClassKind::Value, valueKey<T>(), nullptr);
        else
            info_ = &defineClass(L, name, ClassKind::Object, &T::staticType(), &T::staticType());
        if constexpr (!isValue && !std::is_same_v<T, Object>) {
            // Until base<B>() says otherwise, inherit the members every engine object has.
            if (!info_->base) setClassBase(L, *info_, *data_.find(&Object::staticType()));
        }
    }

    template <class B>
    Class& base() {
        static_assert(std::is_base_of_v<B, T> && !isValue);
        ClassInfo* base = data_.find(&B::staticType());
        if (!base)
            throw std::logic_error("bind " + std::string(B::staticType().name) + " before its subclasses");
        setClassBase(L_, *info_, *base);
        return *this;
    }

    // Class.new(args...): a value, or an engine object owned by its userdata (deleted when collected).
    template <class... A>
    Class& constructor() {
        if constexpr (isValue) {
            return staticMethod("new", [](A... args) { return T(args...); });
        } else {
            return staticMethod("new", [](A... args) { return std::make_unique<T>(args...); });
        }
    }
    // Class.new through a factory (whose result decides who owns an engine object).
    template <class F>
    Class& constructor(F factory) {
        return staticMethod("new", std::move(factory));
    }

    template <class F>
    Class& method(const char* name, F f) {
        addFunction(L_, *info_, MemberPlace::Method, name, makeMember<T, 2>(data_, std::move(f)));
        return *this;
    }

    template <class F>
    Class& staticMethod(const char* name, F f) {
        addFunction(L_, *info_, MemberPlace::Static, name, makeFree<1>(data_, std::move(f)));
        return *this;
    }

    // Metamethods such as "__add" or "__tostring". Operands are not a self: for "__mul" the value may be on
    // either side, so the callable takes both operands (overloads by type pick the right one).
    template <class F>
    Class& metaMethod(const char* name, F f) {
        addFunction(L_, *info_, MemberPlace::Meta, name, makeFree<1>(data_, std::move(f)));
        return *this;
    }

    // A read-only property: a const member function, a data member pointer, or a callable taking the self.
    template <class G>
    Class& property(const char* name, G getter) {
        addProperty(L_, *info_, false, name, makeGetter(std::move(getter)), nullptr);
        return *this;
    }
    // A read-write property: the setter is a member function or a callable taking (self, value).
    template <class G, class S>
    Class& property(const char* name, G getter, S setter) {
        Overload set = makeMember<T, 3>(data_, std::move(setter));
        addProperty(L_, *info_, false, name, makeGetter(std::move(getter)), &set);
        return *this;
    }
    // A public data member, readable and writable.
    template <class M>
    Class& field(const char* name, M T::*member) {
        return property(
            name, [member](const T& self) -> const M& { return self.*member; },
            [member](T& self, M value) { self.*member = value; });
    }

    template <class G>
    Class& staticProperty(const char* name, G getter) {
        addProperty(L_, *info_, true, name, makeFree<1>(data_, std::move(getter)), nullptr);
        return *this;
    }
    template <class G, class S>
    Class& staticProperty(const char* name, G getter, S setter) {
        Overload set = makeFree<3>(data_, std::move(setter));
        addProperty(L_, *info_, true, name, makeFree<1>(data_, std::move(getter)), &set);
        return *this;
    }

    const ClassInfo& info() const { return *info_; }

private:
    template <class G>
    Overload makeGetter(G getter) {
        if constexpr (std::is_member_object_pointer_v<G>) {
            return makeMember<T, 2>(data_,
                                    [getter](const T& self) -> decltype(auto) { return (self.*getter); });
        } else {
            return makeMember<T, 2>(data_, std::move(getter));
        }
    }

    lua_State* L_;
    StateData& data_;
    ClassInfo* info_ = nullptr;
};

template <class Tag>
inline const char staticClassKey = 0;

// A class table with only static members, for engine services that scripts reach by name (Time, Screen,
// Debug, ...). Tag is any type that identifies the table (usually the C++ class behind it):
//   lua::StaticClass<Time>(L, "Time").property("deltaTime", [] { return ...; }).function("Now", ...);
template <class Tag>
class StaticClass {
public:
    StaticClass(lua_State* L, const std::string& name)
        : L_(L), data_(StateData::of(L)),
          info_(&defineClass(L, name, ClassKind::Value, &staticClassKey<Tag>, nullptr)) {}

    template <class F>
    StaticClass& function(const char* name, F f) {
        addFunction(L_, *info_, MemberPlace::Static, name, makeFree<1>(data_, std::move(f)));
        return *this;
    }
    template <class G>
    StaticClass& property(const char* name, G getter) {
        addProperty(L_, *info_, true, name, makeFree<1>(data_, std::move(getter)), nullptr);
        return *this;
    }
    template <class G, class S>
    StaticClass& property(const char* name, G getter, S setter) {
        Overload set = makeFree<3>(data_, std::move(setter));
        addProperty(L_, *info_, true, name, makeFree<1>(data_, std::move(getter)), &set);
        return *this;
    }

private:
    lua_State* L_;
    StateData& data_;
    ClassInfo* info_;
};

// Enums as tables of named numbers: lua::Enum(L, "KeyCode").value("Space", 32).value("Return", 13);
class Enum {
public:
    Enum(lua_State* L, const std::string& name) : L_(L), info_(StateData::of(L).enumNamed(name)) {
        pushDottedTable(L, name);
        ref_ = luaL_ref(L, LUA_REGISTRYINDEX);
    }
    ~Enum() { luaL_unref(L_, LUA_REGISTRYINDEX, ref_); }
    Enum(const Enum&) = delete;
    Enum& operator=(const Enum&) = delete;

    template <class V>
    Enum& value(const char* name, V v) {
        static_assert(std::is_enum_v<V> || std::is_arithmetic_v<V>);
        lua_rawgeti(L_, LUA_REGISTRYINDEX, ref_);
        lua_pushnumber(L_, static_cast<lua_Number>(v));
        lua_setfield(L_, -2, name);
        lua_pop(L_, 1);
        info_.values.emplace_back(name, static_cast<double>(v));
        return *this;
    }

private:
    lua_State* L_;
    EnumInfo& info_;
    int ref_;
};

}  // namespace fern::lua
