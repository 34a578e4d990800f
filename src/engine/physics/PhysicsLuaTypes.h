#pragma once

// How the physics records cross into Lua. They hold weak references to colliders, so they cannot be plain
// value boxes: each crosses as a small script-owned object carrying a copy of the record (a destroyed
// collider then reads as nil from it). Included by binding code and by host code that passes them to
// scripts; the physics logic itself never includes the Lua runtime.

#include <memory>

#include "engine/core/Object.h"
#include "engine/lua/Stack.h"
#include "engine/physics/Collision.h"
#include "engine/physics/RaycastHit.h"

namespace fern {

// A record copied out for a script.
template <class Record>
class ScriptRecord : public Object {
public:
    static const TypeInfo& staticType();
    const TypeInfo& type() const override { return staticType(); }

    explicit ScriptRecord(Record r) : Object("record"), value(std::move(r)) {}
    Record value;
};

template <>
inline const TypeInfo& ScriptRecord<ContactPoint>::staticType() {
    static const TypeInfo info{"ContactPoint", &Object::staticType()};
    return info;
}
template <>
inline const TypeInfo& ScriptRecord<RaycastHit>::staticType() {
    static const TypeInfo info{"RaycastHit", &Object::staticType()};
    return info;
}

using ContactPointRecord = ScriptRecord<ContactPoint>;
using RaycastHitRecord = ScriptRecord<RaycastHit>;

}  // namespace fern

namespace fern::lua {

template <class Record>
struct RecordStack {
    using Box = ScriptRecord<Record>;
    static constexpr bool optional = false;
    static void push(lua_State* L, const Record& r) {
        Stack<std::unique_ptr<Box>>::push(L, std::make_unique<Box>(r));
    }
    static Record get(lua_State* L, int i) {
        Box* box = Stack<Box*>::get(L, i);
        if (!box) throw TypeMismatch{Box::staticType().name.data()};
        return box->value;
    }
    static bool is(lua_State* L, int i) { return !lua_isnoneornil(L, i) && Stack<Box*>::is(L, i); }
};

template <>
struct Stack<ContactPoint> : RecordStack<ContactPoint> {};
template <>
struct Stack<RaycastHit> : RecordStack<RaycastHit> {};

}  // namespace fern::lua
