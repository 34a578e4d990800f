/*
 * Keeps the binding layer's data for a Lua state and turns C++ objects, values and functions into
 * things a script can hold. A StateData in the registry owns the class, enum, overload, accessor
 * and callable records, while Lua closures and metatables carry plain pointers to them. Engine
 * objects go out through pushObject, which reuses a cached userdata, and come back through
 * objectBox, which checks header and metatable. A script call enters dispatch, runs under guarded
 * and reaches OverloadSet::call; guarded turns standard exceptions into Lua errors. The first
 * StateData::of on a state sets all of this up.
 */
#include "engine/lua/Registry.h"

#include <cstddef>
#include <cstring>
#include <new>
#include <stdexcept>

#include "engine/lua/ClassBuilder.h"
#include "engine/lua/LuaError.h"

namespace fern::lua {

namespace {

// Addresses used as light userdata keys: unique per process, never clash with script keys.
char stateKey;
char cacheKey;
char objectTagMark;
char valueTagMark;
char collectedTagMark;

// Value payloads follow the header at the alignment Lua gives userdata memory.
constexpr size_t kValueOffset = (sizeof(BoxHeader) + alignof(std::max_align_t) - 1) / alignof(std::max_align_t) *
                                alignof(std::max_align_t);

// The runtime's message handler: the error text followed by the Lua traceback where it was raised.
int messageHandler(lua_State* L) {
    // lua_isstring also accepts numbers, so only other error values are converted: through
    // __tostring if that yields a string, otherwise into a note naming the type.
    if (!lua_isstring(L, 1)) {
        if (luaL_callmeta(L, 1, "__tostring") && lua_isstring(L, -1)) {
            lua_replace(L, 1);
        } else {
            const char* type = luaL_typename(L, 1);
            lua_pushfstring(L, "(error object is a %s value)", type);
            lua_replace(L, 1);
        }
    }
    lua_settop(L, 1);
    // The upvalue is debug.traceback as it was when the state data was created, so a script that
    // replaces it later does not affect this handler.
    lua_pushvalue(L, lua_upvalueindex(1));
    if (!lua_isfunction(L, -1)) {
        lua_pop(L, 1);
        return 1;
    }
    lua_pushvalue(L, 1);
    // Level 1 would be this handler itself, so the trace starts at level 2, the function that
    // raised the error.
    lua_pushinteger(L, 2);
    // If the traceback call fails, its error is dropped and the plain message is returned.
    if (lua_pcall(L, 2, 1, 0) != 0) lua_settop(L, 1);
    return 1;
}

// True for nil, a missing argument, an engine object that is gone or destroyed, and an object box
// already finalised. Other values, such as 0, a table or a value-type box, give false.
int isNull(lua_State* L) {
    if (lua_isnoneornil(L, 1)) {
        lua_pushboolean(L, 1);
        return 1;
    }
    ObjectBox* box = objectBox(L, 1);
    const BoxHeader* header = boxHeader(L, 1);
    bool null = (box && !(box->slot->object && !box->slot->object->isDestroyed())) ||
                (header && header->tag == collectedBoxTag() && classOf(L, 1));
    lua_pushboolean(L, null);
    return 1;
}

}  // namespace

StateData& createStateData(lua_State* L) {
    void* memory = lua_newuserdata(L, sizeof(StateData));
    auto* data = new (memory) StateData(L);
    lua_createtable(L, 0, 1);
    // The metatable is attached only after the constructor has run, so collect never meets raw
    // memory.
    lua_pushcfunction(L, &StateData::collect);
    lua_setfield(L, -2, "__gc");
    lua_setmetatable(L, -2);
    lua_pushlightuserdata(L, &stateKey);
    lua_insert(L, -2);
    lua_rawset(L, LUA_REGISTRYINDEX);

    // Engine objects -> their userdata while it lives: keeps identity without keeping objects' userdata
    // alive.
    lua_pushlightuserdata(L, &cacheKey);
    lua_createtable(L, 0, 64);
    lua_createtable(L, 0, 1);
    lua_pushliteral(L, "v");
    lua_setfield(L, -2, "__mode");
    lua_setmetatable(L, -2);
    lua_rawset(L, LUA_REGISTRYINDEX);

    // If debug is not a table, whatever was read (nil when that library is not open) becomes the
    // upvalue, and the handler then returns messages without a traceback.
    lua_getglobal(L, "debug");
    if (lua_istable(L, -1)) {
        lua_getfield(L, -1, "traceback");
        lua_remove(L, -2);
    }
    lua_pushcclosure(L, &messageHandler, 1);
    data->handlerRef_ = luaL_ref(L, LUA_REGISTRYINDEX);

    data->callThread_ = lua_newthread(L);
    data->callThreadRef_ = luaL_ref(L, LUA_REGISTRYINDEX);  // anchors the thread for the state's lifetime
    // This is the first push on the new thread, so the handler lands at index 1, which is
    // kCallHandlerIndex.
    lua_rawgeti(data->callThread_, LUA_REGISTRYINDEX, data->handlerRef_);

    lua_pushcfunction(L, &isNull);
    lua_setglobal(L, "IsNull");

    // Comes after the data is stored under stateKey: a StateData::of call from here on finds it
    // instead of creating a second one.
    registerObjectClass(L);
    return *data;
}

// Creates the data on first use. The lua_State passed to that first call is the one main() returns
// from then on.
StateData& StateData::of(lua_State* L) {
    lua_pushlightuserdata(L, &stateKey);
    lua_rawget(L, LUA_REGISTRYINDEX);
    void* data = lua_touserdata(L, -1);
    lua_pop(L, 1);
    if (data) return *static_cast<StateData*>(data);
    return createStateData(L);
}

StateData::StateData(lua_State* main) : main_(main), token_(std::make_shared<AliveToken>()) {}

StateData::~StateData() {
    token_->alive = false;
}

// Runs the destructor only; the memory belongs to the userdata and Lua frees it.
int StateData::collect(lua_State* L) {
    static_cast<StateData*>(lua_touserdata(L, 1))->~StateData();
    return 0;
}

ClassInfo* StateData::find(const void* key) const {
    auto it = classes_.find(key);
    return it == classes_.end() ? nullptr : it->second;
}

// If C derives from B and B from Object, and only Object is bound, a C resolves to Object's info.
ClassInfo* StateData::classFor(const TypeInfo& type) const {
    for (const TypeInfo* t = &type; t; t = t->base)
        if (ClassInfo* info = find(t)) return info;
    return nullptr;
}

ClassInfo& StateData::addClass(std::unique_ptr<ClassInfo> info) {
    ClassInfo& ref = *info;
    // The map entry must be made before the move below, which empties info.
    classes_[info->key] = info.get();
    classStore_.push_back(std::move(info));
    return ref;
}

// Entries are held by pointer, so a returned reference stays valid when the vector grows.
EnumInfo& StateData::enumNamed(const std::string& name) {
    for (auto& e : enums_)
        if (e->name == name) return *e;
    enums_.push_back(std::make_unique<EnumInfo>());
    enums_.back()->name = name;
    return *enums_.back();
}

// The set's address must not change, because pushDispatcher stores it raw in a closure; the
// unique_ptr keeps it fixed while sets_ grows.
OverloadSet* StateData::newOverloadSet(std::string name) {
    sets_.push_back(std::make_unique<OverloadSet>());
    sets_.back()->name = std::move(name);
    return sets_.back().get();
}

Accessor* StateData::newAccessor(std::string name) {
    accessors_.push_back(std::make_unique<Accessor>());
    accessors_.back()->name = std::move(name);
    return accessors_.back().get();
}

const Callable* StateData::keep(std::unique_ptr<Callable> fn) {
    callables_.push_back(std::move(fn));
    return callables_.back().get();
}

const void* objectBoxTag() {
    return &objectTagMark;
}

const void* valueBoxTag() {
    return &valueTagMark;
}

const void* collectedBoxTag() {
    return &collectedTagMark;
}

const BoxHeader* boxHeader(lua_State* L, int index) {
    if (lua_type(L, index) != LUA_TUSERDATA || lua_objlen(L, index) < sizeof(BoxHeader)) return nullptr;
    return static_cast<const BoxHeader*>(lua_touserdata(L, index));
}

// The metatable holds its ClassInfo* as light userdata under classTag(). The stack is left as it
// was, whatever the outcome.
ClassInfo* classOf(lua_State* L, int index) {
    const BoxHeader* header = boxHeader(L, index);
    if (!header || !lua_getmetatable(L, index)) return nullptr;
    lua_pushlightuserdata(L, classTag());
    lua_rawget(L, -2);
    auto* info = static_cast<ClassInfo*>(lua_touserdata(L, -1));
    lua_pop(L, 2);
    if (!info) return nullptr;
    // The metatable names a class; the header says whether the bytes really are a box of that kind.
    const bool fits = info->kind == ClassKind::Object
                          ? header->tag == objectBoxTag() || header->tag == collectedBoxTag()
                          : header->tag == valueBoxTag() && header->key == info->key;
    return fits ? info : nullptr;
}

ObjectBox* objectBox(lua_State* L, int index) {
    const BoxHeader* header = boxHeader(L, index);
    if (!header || header->tag != objectBoxTag() || lua_objlen(L, index) < sizeof(ObjectBox)) return nullptr;
    ClassInfo* info = classOf(L, index);
    if (!info || info->kind != ClassKind::Object) return nullptr;
    return static_cast<ObjectBox*>(lua_touserdata(L, index));
}

void finaliseObjectBox(lua_State* L, int index) {
    ObjectBox* box = objectBox(L, index);
    if (!box) return;
    Object::Slot* slot = box->slot.get();
    // An object a script constructor made belongs to its userdata, unless someone released it already.
    if (box->owned && slot && slot->object == box->owned) {
        Object* owned = box->owned;
        releaseObject(*owned);
        delete owned;
    }
    // A finaliser called by hand leaves the userdata reachable: it must not be handed out for the object
    // again.
    if (slot) {
        // The pushes below would shift a negative index, so it is made absolute first: -1 with
        // three values on the stack becomes 3 - 1 + 1 = 3.
        index = index < 0 ? lua_gettop(L) + index + 1 : index;
        lua_pushlightuserdata(L, &cacheKey);
        lua_rawget(L, LUA_REGISTRYINDEX);
        if (lua_istable(L, -1)) {
            lua_pushlightuserdata(L, slot);
            lua_rawget(L, -2);
            // The entry may already name a newer userdata, since Lua clears weak values before
            // running finalisers and pushObject can refill the entry in between. Only an entry for
            // this userdata is removed.
            const bool cached = lua_rawequal(L, -1, index);
            lua_pop(L, 1);
            if (cached) {
                lua_pushlightuserdata(L, slot);
                lua_pushnil(L);
                lua_rawset(L, -3);
            }
        }
        lua_pop(L, 1);
    }
    // Destroying the box drops its hold on the slot and its share of the object. The bare header
    // written next makes objectBox return nullptr, so a later finalise, say by the collector after
    // a manual __gc, stops at the first check.
    box->~ObjectBox();
    new (static_cast<void*>(box)) BoxHeader{collectedBoxTag(), nullptr};
}

// Judges by header tag, class key and size alone, without looking at the metatable.
void* valueBox(lua_State* L, int index, const void* key) {
    const BoxHeader* header = boxHeader(L, index);
    if (!header || header->tag != valueBoxTag() || header->key != key) return nullptr;
    if (lua_objlen(L, index) <= kValueOffset) return nullptr;
    return static_cast<char*>(lua_touserdata(L, index)) + kValueOffset;
}

void* newValueBox(lua_State* L, const void* key, size_t size) {
    // The payload offset is the header size rounded up to the maximum alignment: a 16-byte header
    // at alignment 16 gives (16 + 15) / 16 * 16 = 16. The payload is uninitialised, so the caller
    // has to construct the value there.
    void* block = lua_newuserdata(L, kValueOffset + size);
    new (block) BoxHeader{valueBoxTag(), key};
    void* memory = static_cast<char*>(block) + kValueOffset;
    // A value type's metatable is stored in the registry directly under its class key.
    lua_pushlightuserdata(L, const_cast<void*>(key));
    lua_rawget(L, LUA_REGISTRYINDEX);
    if (!lua_istable(L, -1)) {
        lua_pop(L, 2);
        throw std::runtime_error("a value type crossed into Lua before its class was bound");
    }
    lua_setmetatable(L, -2);
    return memory;
}

// ownedByLua counts only when a new userdata is made; on a cache hit the existing box is pushed
// unchanged.
void pushObject(lua_State* L, Object* object, Object* ownedByLua) {
    if (!object) {
        lua_pushnil(L);
        return;
    }
    // The cache is keyed by slot, and the box holds a share of that slot, so its address cannot be
    // reused while the box is live.
    Object::Slot* slot = object->slot().get();
    lua_pushlightuserdata(L, &cacheKey);
    lua_rawget(L, LUA_REGISTRYINDEX);
    lua_pushlightuserdata(L, slot);
    lua_rawget(L, -2);
    if (!lua_isnil(L, -1)) {
        lua_remove(L, -2);
        return;
    }
    lua_pop(L, 1);
    ClassInfo* info = StateData::of(L).classFor(object->type());
    void* memory = lua_newuserdata(L, sizeof(ObjectBox));
    // The box is built before its metatable is set, so no metamethod can see it half made.
    new (memory) ObjectBox{BoxHeader{objectBoxTag(), nullptr}, object->slot(), ownedByLua, nullptr};
    lua_rawgeti(L, LUA_REGISTRYINDEX, info->metatableRef);
    lua_setmetatable(L, -2);
    // The stack holds the cache and the new userdata; storing a copy and then removing the cache
    // leaves just the userdata.
    lua_pushlightuserdata(L, slot);
    lua_pushvalue(L, -2);
    lua_rawset(L, -4);
    lua_remove(L, -2);
}

void pushShared(lua_State* L, std::shared_ptr<Object> object) {
    pushObject(L, object.get());
    // A userdata made earlier from a plain pointer takes its share now.
    if (ObjectBox* box = objectBox(L, -1); box && !box->shared && !box->owned) box->shared = std::move(object);
}

namespace {
// Host calls now running on this thread, counting each Lua -> host -> Lua -> host round once.
thread_local int hostCallDepth = 0;

// Also unwinds when an error crosses the body as an unwinding exception (LuaJIT raises errors that way).
struct HostCallDepth {
    HostCallDepth() { ++hostCallDepth; }
    ~HostCallDepth() { --hostCallDepth; }
    // A copy would decrement the counter without having incremented it.
    HostCallDepth(const HostCallDepth&) = delete;
    HostCallDepth& operator=(const HostCallDepth&) = delete;
};
}  // namespace

int guarded(lua_State* L, int (*body)(lua_State*, void*), void* context) {
    // With 64 calls already running, the next one fails here before its body starts. The counter
    // belongs to the OS thread, so all Lua states used on that thread share it.
    if (hostCallDepth >= kMaxHostCallDepth) {
        // A script that recurses through the host (a handle invoking itself) would otherwise run the C stack
        // out; like Lua's own C-call limit, the deepest call fails with an error the script can catch.
        lua_pushfstring(L, "host call depth limit (%d) reached: a script recurses through the host",
                        kMaxHostCallDepth);
        return lua_error(L);
    }
    // Stays negative when an exception was caught, since a body returns its count of results, zero
    // or more.
    int results = -1;
    {
        HostCallDepth depth;
        try {
            results = body(L, context);
        } catch (const LuaError& e) {
            // A LuaError's message is passed on unchanged, while other exceptions get the script
            // position of the caller put in front.
            lua_pushlstring(L, e.message().data(), e.message().size());
        } catch (const std::exception& e) {
            luaL_where(L, 1);
            lua_pushstring(L, e.what());
            lua_concat(L, 2);
        }
    }
    // Raised outside the inner block, so the depth guard and the caught exception are already
    // destroyed when lua_error jumps away.
    if (results < 0) return lua_error(L);
    return results;
}

namespace {
int dispatchBody(lua_State* L, void* set) {
    return static_cast<const OverloadSet*>(set)->call(L);
}
int dispatch(lua_State* L) {
    return guarded(L, &dispatchBody, lua_touserdata(L, lua_upvalueindex(1)));
}
}  // namespace

void pushDispatcher(lua_State* L, OverloadSet* set) {
    lua_pushlightuserdata(L, set);
    lua_pushcclosure(L, &dispatch, 1);
}

int OverloadSet::call(lua_State* L) const {
    // A lone overload is invoked directly, with neither the argument count nor matches() consulted
    // here.
    if (overloads.size() == 1) return overloads[0].invoke(L, overloads[0].fn, name.c_str());
    int n = lua_gettop(L);
    const Overload* byCount = nullptr;
    int countMatches = 0;
    for (const Overload& o : overloads) {
        if (n >= o.minArgs && n <= o.maxArgs && countMatches++ == 0) byCount = &o;
    }
    // When the count fits just one overload, it is taken without a type check. With overloads
    // taking 1 to 2 and exactly 2 arguments, a call with 1 argument goes straight to the first.
    if (countMatches == 1) return byCount->invoke(L, byCount->fn, name.c_str());
    // Several overloads fit the count, so types decide and the earliest registered match wins. In
    // the example above, a call with 2 arguments gets here.
    for (const Overload& o : overloads) {
        if (n >= o.minArgs && n <= o.maxArgs && o.matches(L)) return o.invoke(L, o.fn, name.c_str());
    }
    // Lua callers may pass more than a function takes; the extra arguments are ignored.
    if (countMatches == 0) {
        for (const Overload& o : overloads)
            if (n > o.maxArgs && o.matches(L)) return o.invoke(L, o.fn, name.c_str());
    }
    // Builds the argument list for the message, such as "no overload of 'Class.Member' takes
    // (number, string)".
    std::string types;
    for (int i = 1; i <= n; ++i) {
        if (i > 1) types += ", ";
        types += typeNameAt(L, i);
    }
    throw std::runtime_error("no overload of '" + name + "' takes (" + types + ")");
}

// The text for a bound class points into its ClassInfo, so it is valid only as long as that
// record.
const char* typeNameAt(lua_State* L, int index) {
    if (ClassInfo* info = classOf(L, index)) {
        if (boxHeader(L, index)->tag == collectedBoxTag()) return "finalised object";
        return info->shortName.c_str();
    }
    return luaL_typename(L, index);
}

// Walks down from the globals, keeping just the current table on the stack. For "Game.UI" it finds
// or creates Game, then UI inside it, and leaves UI.
void pushDottedTable(lua_State* L, const std::string& name) {
    lua_pushvalue(L, LUA_GLOBALSINDEX);
    size_t start = 0;
    while (start <= name.size()) {
        size_t dot = name.find('.', start);
        std::string part = name.substr(start, dot == std::string::npos ? std::string::npos : dot - start);
        lua_getfield(L, -1, part.c_str());
        // A value that is not a table is replaced by a new table, not only a missing one.
        if (!lua_istable(L, -1)) {
            lua_pop(L, 1);
            lua_newtable(L);
            lua_pushvalue(L, -1);
            lua_setfield(L, -3, part.c_str());
        }
        lua_remove(L, -2);
        if (dot == std::string::npos) break;
        start = dot + 1;
    }
}

void setDottedGlobal(lua_State* L, const std::string& name) {
    size_t dot = name.rfind('.');
    if (dot == std::string::npos) {
        lua_setglobal(L, name.c_str());
        return;
    }
    // For "Game.PanelManager" the dot is at 4: the table is "Game" and the field name starts at
    // offset 5. The insert moves the table below the value, as lua_setfield takes the value from
    // the top.
    pushDottedTable(L, name.substr(0, dot));
    lua_insert(L, -2);
    lua_setfield(L, -2, name.c_str() + dot + 1);
    lua_pop(L, 1);
}

}  // namespace fern::lua
