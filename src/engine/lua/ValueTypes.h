#pragma once

#include <type_traits>

#include "engine/math/Color.h"
#include "engine/math/Matrix4x4.h"
#include "engine/math/Quaternion.h"
#include "engine/math/Ray.h"
#include "engine/math/Rect.h"
#include "engine/math/Vector2.h"
#include "engine/math/Vector3.h"
#include "engine/math/Vector4.h"

namespace fern::lua {

// Value types cross into Lua by copy, as full userdata holding the C++ value (so C++ reads them without any
// table look-ups). A type opts in here or, for a module's own value type, next to its binding.
template <class T>
struct IsValueType : std::false_type {};

#define FERN_LUA_VALUE_TYPE(Type, LuaName)           \
    template <>                                      \
    struct IsValueType<Type> : std::true_type {      \
        static constexpr const char* name = LuaName; \
    }

FERN_LUA_VALUE_TYPE(::fern::Vector2, "Vector2");
FERN_LUA_VALUE_TYPE(::fern::Vector3, "Vector3");
FERN_LUA_VALUE_TYPE(::fern::Vector4, "Vector4");
FERN_LUA_VALUE_TYPE(::fern::Quaternion, "Quaternion");
FERN_LUA_VALUE_TYPE(::fern::Color, "Color");
FERN_LUA_VALUE_TYPE(::fern::Rect, "Rect");
FERN_LUA_VALUE_TYPE(::fern::Matrix4x4, "Matrix4x4");
FERN_LUA_VALUE_TYPE(::fern::Ray, "Ray");

// The registry key of a value type's metatable: one address per type.
template <class T>
const void* valueKey() {
    static const char key = 0;
    return &key;
}

}  // namespace fern::lua
