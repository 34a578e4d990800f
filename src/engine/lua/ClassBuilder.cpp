/*
 * Builds the Lua tables behind a bound class and serves the lookups scripts make in them.
 * defineClass creates the tables and installs the handlers below as C closures; addFunction and
 * addProperty then fill the tables through the registry references kept in ClassInfo. Functions
 * are stored as dispatchers and properties as light userdata pointing to an Accessor, and that
 * difference tells a handler whether to return a value or run a getter or setter. Tables and
 * closures hold bare pointers, so each ClassInfo and Accessor must keep its address while the
 * state is in use.
 */
#include "engine/lua/ClassBuilder.h"

#include "engine/lua/Class.h"

namespace fern::lua {

namespace {

// Only its address matters: as a light userdata key it can never equal a string key written by a
// script.
char tag;

int callAccessor(lua_State* L, void* context) {
    auto* a = static_cast<Accessor*>(context);
    return a->get(L, a->getter, a->name.c_str());
}

int setAccessor(lua_State* L, void* context) {
    auto* a = static_cast<Accessor*>(context);
    a->set(L, a->setter, a->name.c_str());
    return 0;
}

// __index of a class's userdata: upvalue 1 is the members table (its metatables chain to the bases').
int indexMember(lua_State* L) {
    lua_pushvalue(L, 2);
    lua_gettable(L, lua_upvalueindex(1));
    if (lua_type(L, -1) == LUA_TLIGHTUSERDATA) {
        void* accessor = lua_touserdata(L, -1);
        // Popping the accessor leaves just the self at 1 and the key at 2, the layout
        // Class::makeGetter binds getters for (First = 2).
        lua_pop(L, 1);
        return guarded(L, &callAccessor, accessor);
    }
    return 1;
}

// __newindex of a class's userdata: upvalue 1 is the setters table, 2 the ClassInfo.
int newindexMember(lua_State* L) {
    lua_pushvalue(L, 2);
    lua_gettable(L, lua_upvalueindex(1));
    if (lua_type(L, -1) == LUA_TLIGHTUSERDATA) {
        void* accessor = lua_touserdata(L, -1);
        // Leaves self, key and value at 1, 2 and 3; setters are bound with First = 3, so they read
        // the value and not the key.
        lua_pop(L, 1);
        return guarded(L, &setAccessor, accessor);
    }
    auto* info = static_cast<ClassInfo*>(lua_touserdata(L, lua_upvalueindex(2)));
    const char* key = lua_isstring(L, 2) ? lua_tostring(L, 2) : luaL_typename(L, 2);
    return luaL_error(L, "cannot set '%s' on %s: no such writable property", key, info->shortName.c_str());
}

// __index of a class table: static properties, then the base class's table.
int indexStatic(lua_State* L) {
    lua_pushvalue(L, 2);
    lua_rawget(L, lua_upvalueindex(1));
    if (lua_type(L, -1) == LUA_TLIGHTUSERDATA) {
        void* accessor = lua_touserdata(L, -1);
        lua_pop(L, 1);
        return guarded(L, &callAccessor, accessor);
    }
    auto* info = static_cast<ClassInfo*>(lua_touserdata(L, lua_upvalueindex(2)));
    if (!info->base) return 1;
    lua_rawgeti(L, LUA_REGISTRYINDEX, info->base->tableRef);
    lua_pushvalue(L, 2);
    // Not raw: the base's class table has this same __index, so the search climbs class by class
    // until the name is found or no base is left.
    lua_gettable(L, -2);
    return 1;
}

// __newindex of a class table: static setters; anything else is stored (scripts extend class tables).
int newindexStatic(lua_State* L) {
    lua_pushvalue(L, 2);
    lua_rawget(L, lua_upvalueindex(1));
    if (lua_type(L, -1) == LUA_TLIGHTUSERDATA) {
        auto* accessor = static_cast<Accessor*>(lua_touserdata(L, -1));
        lua_pop(L, 1);
        // Static accessors sit in one table whether writable or not, so a read-only one is known
        // by its null set.
        if (!accessor->set) return luaL_error(L, "'%s' is read-only", accessor->name.c_str());
        return guarded(L, &setAccessor, accessor);
    }
    lua_pop(L, 1);
    // Raw, because an ordinary store of an absent key would call this handler again without end.
    lua_rawset(L, 1);
    return 0;
}

// Scripts can reach __gc through getmetatable and call it with anything, any number of times.
int collectObject(lua_State* L) {
    finaliseObjectBox(L, 1);
    return 0;
}

int objectToString(lua_State* L) {
    auto* info = static_cast<ClassInfo*>(lua_touserdata(L, lua_upvalueindex(1)));
    // A box can outlive its object; once the slot's object is null, a Foo prints as "null (Foo)".
    ObjectBox* box = objectBox(L, 1);
    if (box && box->slot->object)
        lua_pushfstring(L, "%s (%s)", box->slot->object->name().c_str(), info->shortName.c_str());
    else
        lua_pushfstring(L, "null (%s)", info->shortName.c_str());
    return 1;
}

int valueToString(lua_State* L) {
    auto* info = static_cast<ClassInfo*>(lua_touserdata(L, lua_upvalueindex(1)));
    lua_pushstring(L, info->shortName.c_str());
    return 1;
}

int newRef(lua_State* L) {
    return luaL_ref(L, LUA_REGISTRYINDEX);
}

}  // namespace

void* classTag() {
    return &tag;
}

ClassInfo& defineClass(lua_State* L, const std::string& name, ClassKind kind, const void* key,
                       const TypeInfo* type) {
    StateData& data = StateData::of(L);
    // The key alone identifies a class: on a repeated call the name, kind and type arguments are
    // ignored.
    if (ClassInfo* existing = data.find(key)) return *existing;

    auto owned = std::make_unique<ClassInfo>();
    ClassInfo& info = *owned;
    info.name = name;
    // "Game.Foo" has its last dot at 4, so the short name is substr(5), "Foo"; a name without a
    // dot is kept whole.
    info.shortName = name.substr(name.rfind('.') == std::string::npos ? 0 : name.rfind('.') + 1);
    info.kind = kind;
    info.key = key;
    info.type = type;
    data.addClass(std::move(owned));

    lua_newtable(L);
    lua_pushvalue(L, -1);
    info.membersRef = newRef(L);
    lua_newtable(L);
    lua_pushvalue(L, -1);
    info.settersRef = newRef(L);
    lua_newtable(L);
    lua_pushvalue(L, -1);
    info.staticsRef = newRef(L);
    // stack: members setters statics

    lua_newtable(L);  // the metatable
    lua_pushlightuserdata(L, classTag());
    lua_pushlightuserdata(L, &info);
    lua_rawset(L, -3);
    lua_pushvalue(L, -4);
    lua_pushcclosure(L, &indexMember, 1);
    lua_setfield(L, -2, "__index");
    lua_pushvalue(L, -3);
    lua_pushlightuserdata(L, &info);
    lua_pushcclosure(L, &newindexMember, 2);
    lua_setfield(L, -2, "__newindex");
    lua_pushlightuserdata(L, &info);
    lua_pushcclosure(L, kind == ClassKind::Object ? &objectToString : &valueToString, 1);
    lua_setfield(L, -2, "__tostring");
    if (kind == ClassKind::Object) {
        lua_pushcfunction(L, &collectObject);
        lua_setfield(L, -2, "__gc");
    }
    // Also files the metatable in the registry under the class key, so it can be found from the
    // C++ type without the script name.
    lua_pushlightuserdata(L, const_cast<void*>(key));
    lua_pushvalue(L, -2);
    lua_rawset(L, LUA_REGISTRYINDEX);
    info.metatableRef = newRef(L);
    // stack: members setters statics

    pushDottedTable(L, name);  // the class table
    lua_newtable(L);
    lua_pushvalue(L, -3);
    lua_pushlightuserdata(L, &info);
    lua_pushcclosure(L, &indexStatic, 2);
    lua_setfield(L, -2, "__index");
    // Lua calls __index and __newindex only for keys absent from the class table, so static
    // properties are kept in the statics table and never stored here by addProperty.
    lua_pushvalue(L, -3);
    lua_pushcclosure(L, &newindexStatic, 1);
    lua_setfield(L, -2, "__newindex");
    lua_setmetatable(L, -2);
    info.tableRef = newRef(L);
    lua_pop(L, 3);
    return info;
}

void setClassBase(lua_State* L, ClassInfo& info, ClassInfo& base) {
    // A class linked to itself would make the lookup of a missing name go round in a loop.
    if (&info == &base) return;
    info.base = &base;
    // Statics need no link, since indexStatic follows info.base itself. Metatables are not linked
    // either, so metamethods bound on a base do not reach the derived class's metatable.
    const std::pair<int, int> chains[] = {{info.membersRef, base.membersRef},
                                          {info.settersRef, base.settersRef}};
    for (auto [own, inherited] : chains) {
        lua_rawgeti(L, LUA_REGISTRYINDEX, own);
        lua_createtable(L, 0, 1);
        lua_rawgeti(L, LUA_REGISTRYINDEX, inherited);
        lua_setfield(L, -2, "__index");
        // This replaces any earlier link, which is how base<B>() overrides the Object fallback set
        // by the Class constructor.
        lua_setmetatable(L, -2);
        lua_pop(L, 1);
    }
}

void addFunction(lua_State* L, ClassInfo& info, MemberPlace place, const char* name,
                 const Overload& overload) {
    auto& sets = place == MemberPlace::Method   ? info.methods
                 : place == MemberPlace::Static ? info.statics
                                                : info.metas;
    auto it = sets.find(name);
    if (it != sets.end()) {
        // The dispatcher already in the table was made for this set, so appending is enough.
        it->second->overloads.push_back(overload);
        return;
    }
    OverloadSet* set = StateData::of(L).newOverloadSet(info.shortName + "." + name);
    set->overloads.push_back(overload);
    sets.emplace(name, set);
    int table = place == MemberPlace::Method   ? info.membersRef
                : place == MemberPlace::Static ? info.tableRef
                                               : info.metatableRef;
    lua_rawgeti(L, LUA_REGISTRYINDEX, table);
    pushDispatcher(L, set);
    // A static goes through newindexStatic here, which stores it raw when no static property has
    // the name. A metamethod such as "__tostring" replaces the default put in by defineClass.
    lua_setfield(L, -2, name);
    lua_pop(L, 1);
}

void addProperty(lua_State* L, ClassInfo& info, bool isStatic, const char* name, const Overload& getter,
                 const Overload* setter) {
    auto& accessors = isStatic ? info.staticProperties : info.properties;
    Accessor* a = nullptr;
    if (auto it = accessors.find(name); it != accessors.end()) {
        a = it->second;
    } else {
        a = StateData::of(L).newAccessor(info.shortName + "." + name);
        accessors.emplace(name, a);
    }
    a->get = getter.invoke;
    a->getter = getter.fn;
    a->describe = getter.describe;
    a->set = setter ? setter->invoke : nullptr;
    a->setter = setter ? setter->fn : nullptr;

    lua_rawgeti(L, LUA_REGISTRYINDEX, isStatic ? info.staticsRef : info.membersRef);
    lua_pushlightuserdata(L, a);
    lua_setfield(L, -2, name);
    lua_pop(L, 1);
    // Instance writes look only in the setters table, so a read-only property is left out of it
    // and the write ends in newindexMember's error, unless a base supplies a setter of that name.
    if (!isStatic && setter) {
        lua_rawgeti(L, LUA_REGISTRYINDEX, info.settersRef);
        lua_pushlightuserdata(L, a);
        lua_setfield(L, -2, name);
        lua_pop(L, 1);
    }
}

void registerObjectClass(lua_State* L) {
    // Has to run before any other engine class is bound: the Class constructor dereferences the
    // entry it finds for Object when a class has no base yet.
    Class<Object>(L, "Object")
        .property(
            "name", [](const Object& o) -> const std::string& { return o.name(); },
            [](Object& o, std::string name) { o.setName(std::move(name)); })
        .method("GetInstanceID", &Object::instanceId);
}

}  // namespace fern::lua
