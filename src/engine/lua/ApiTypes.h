#pragma once

#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <tuple>
#include <type_traits>
#include <unordered_map>
#include <vector>

#include "engine/core/Object.h"
#include "engine/core/Ref.h"
#include "engine/lua/ValueTypes.h"

namespace fern::lua {

class LuaFunctionRef;

// What a script sees of one C++ type crossing the stack, for the API listing (fernhost --api). Engine
// objects and value types name their class through the state's registry when the listing is written, so the
// listing shows the names scripts use ("Game.PanelManager"), not C++ names.
struct ApiType {
    enum class Shape { Plain, Optional, List, Map };
    Shape shape = Shape::Plain;
    std::string lua = "any";          // a Lua type name, when no class names it
    const TypeInfo* object = nullptr;  // an engine class
    const void* value = nullptr;       // a value type's registry key
    std::vector<ApiType> inner;        // the element of an optional, list or map
};

// A bound signature: its parameters (as scripts pass them, without the self) and its results. `raw` marks a
// function that reads the stack itself, whose parameters the binding cannot know.
struct ApiSignature {
    std::vector<ApiType> params;
    std::vector<ApiType> results;
    bool raw = false;
};

template <class T>
struct IsRef : std::false_type {};
template <class T>
struct IsRef<Ref<T>> : std::true_type {
    using Element = T;
};
template <class T>
struct IsObjectHandle : std::false_type {};
template <class T>
struct IsObjectHandle<std::unique_ptr<T>> : std::is_base_of<Object, T> {
    using Element = T;
};
template <class T>
struct IsObjectHandle<std::shared_ptr<T>> : std::is_base_of<Object, T> {
    using Element = T;
};
template <class T>
struct IsOptional : std::false_type {};
template <class T>
struct IsOptional<std::optional<T>> : std::true_type {
    using Element = T;
};
template <class T>
struct IsList : std::false_type {};
template <class T>
struct IsList<std::vector<T>> : std::true_type {
    using Element = T;
};
template <class T>
struct IsStringMap : std::false_type {};
template <class T>
struct IsStringMap<std::map<std::string, T>> : std::true_type {
    using Element = T;
};
template <class T>
struct IsStringMap<std::unordered_map<std::string, T>> : std::true_type {
    using Element = T;
};

inline ApiType apiNamed(const char* lua) {
    ApiType t;
    t.lua = lua;
    return t;
}
inline ApiType apiWrapped(ApiType::Shape shape, ApiType inner) {
    ApiType t;
    t.shape = shape;
    t.inner.push_back(std::move(inner));
    return t;
}
template <class T>
ApiType apiObject() {
    ApiType t;
    t.object = &std::remove_const_t<T>::staticType();
    return t;
}

// The script-side type of a C++ parameter or result type, mirroring the conversions of Stack<T>.
template <class P>
ApiType apiTypeOf() {
    using T = std::remove_cvref_t<P>;
    if constexpr (std::is_same_v<T, bool>) {
        return apiNamed("boolean");
    } else if constexpr (std::is_integral_v<T> || std::is_enum_v<T>) {
        return apiNamed("integer");
    } else if constexpr (std::is_floating_point_v<T>) {
        return apiNamed("number");
    } else if constexpr (std::is_same_v<T, std::string> || std::is_same_v<T, std::string_view> ||
                         std::is_same_v<T, const char*> || std::is_array_v<T>) {
        return apiNamed("string");
    } else if constexpr (std::is_same_v<T, LuaFunctionRef>) {
        return apiNamed("function");
    } else if constexpr (std::is_same_v<T, std::nullptr_t>) {
        return apiNamed("nil");
    } else if constexpr (IsValueType<T>::value) {
        ApiType t;
        t.value = valueKey<T>();
        t.lua = IsValueType<T>::name;
        return t;
    } else if constexpr (std::is_pointer_v<T> && std::is_base_of_v<Object, std::remove_pointer_t<T>>) {
        return apiObject<std::remove_pointer_t<T>>();
    } else if constexpr (std::is_base_of_v<Object, T>) {
        return apiObject<T>();
    } else if constexpr (IsRef<T>::value) {
        return apiObject<typename IsRef<T>::Element>();
    } else if constexpr (IsObjectHandle<T>::value) {
        return apiObject<typename IsObjectHandle<T>::Element>();
    } else if constexpr (IsOptional<T>::value) {
        return apiWrapped(ApiType::Shape::Optional, apiTypeOf<typename IsOptional<T>::Element>());
    } else if constexpr (IsList<T>::value) {
        return apiWrapped(ApiType::Shape::List, apiTypeOf<typename IsList<T>::Element>());
    } else if constexpr (IsStringMap<T>::value) {
        return apiWrapped(ApiType::Shape::Map, apiTypeOf<typename IsStringMap<T>::Element>());
    } else {
        return apiNamed("any");
    }
}

template <class T>
struct IsResultTuple : std::false_type {};
template <class... A>
struct IsResultTuple<std::tuple<A...>> : std::true_type {};

// Results as pushResult pushes them: a tuple becomes several.
template <class R>
void apiResults(std::vector<ApiType>& out) {
    using D = std::remove_cvref_t<R>;
    if constexpr (std::is_void_v<R>) {
        return;
    } else if constexpr (IsResultTuple<D>::value) {
        [&]<size_t... I>(std::index_sequence<I...>) {
            (apiResults<std::tuple_element_t<I, D>>(out), ...);
        }(std::make_index_sequence<std::tuple_size_v<D>>{});
    } else {
        out.push_back(apiTypeOf<R>());
    }
}

}  // namespace fern::lua
