#pragma once

#include <memory>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

#include "engine/core/Object.h"
#include "engine/lua/LuaApi.h"

namespace fern::lua {

struct ApiSignature;

// A bound C++ callable, type-erased. The binding templates derive from it; the state's registry owns it.
struct Callable {
    virtual ~Callable() = default;
};
template <class F>
struct CallableOf final : Callable {
    explicit CallableOf(F f) : fn(std::move(f)) {}
    F fn;
};

// One C++ signature behind a script-visible name: how many Lua arguments it takes, how to check their types
// (used only to choose between overloads) and how to convert, call and push the results.
struct Overload {
    int minArgs = 0;
    int maxArgs = 0;
    bool (*matches)(lua_State* L) = nullptr;
    int (*invoke)(lua_State* L, const Callable* fn, const char* name) = nullptr;
    const Callable* fn = nullptr;
    void (*describe)(ApiSignature& out) = nullptr;  // for the API listing
};

// Every registration under one name; the Lua function for the name dispatches to one of them.
struct OverloadSet {
    std::string name;  // "Class.Member", for messages
    std::vector<Overload> overloads;
    int call(lua_State* L) const;
};

// A property: getter and optional setter. The object (or nothing, for a static property) is at selfIndex.
struct Accessor {
    std::string name;  // "Class.member"
    int (*get)(lua_State* L, const Callable* fn, const char* name) = nullptr;
    const Callable* getter = nullptr;
    int (*set)(lua_State* L, const Callable* fn, const char* name) = nullptr;  // value at index 3
    const Callable* setter = nullptr;
    void (*describe)(ApiSignature& out) = nullptr;  // the getter's signature, for the API listing
};

enum class ClassKind { Object, Value };

struct ClassInfo {
    std::string name;       // as registered, may be dotted ("Game.PanelManager")
    std::string shortName;  // last part, used in messages and tostring
    ClassKind kind = ClassKind::Object;
    const void* key = nullptr;       // the TypeInfo of an engine class, a per-type tag of a value type
    const TypeInfo* type = nullptr;  // engine classes only
    ClassInfo* base = nullptr;
    int metatableRef = LUA_NOREF;  // the metatable of the class's userdata
    int membersRef = LUA_NOREF;    // methods (functions) and getters (light userdata Accessor*)
    int settersRef = LUA_NOREF;    // light userdata Accessor* by name
    int tableRef = LUA_NOREF;      // the script-visible class table
    int staticsRef = LUA_NOREF;    // static properties: light userdata Accessor* by name
    std::unordered_map<std::string, OverloadSet*> methods, statics, metas;
    std::unordered_map<std::string, Accessor*> properties, staticProperties;
};

// An enum table's values as registered, for the API listing.
struct EnumInfo {
    std::string name;
    std::vector<std::pair<std::string, double>> values;
};

// Shared by the Lua state and everything that may outlive it (function references): false once closed.
struct AliveToken {
    bool alive = true;
};

// The binding layer's data for one Lua state. It lives in a userdata in the registry and is destroyed when
// the state closes, so registrations made on a raw lua_State* clean up with it.
class StateData {
public:
    static StateData& of(lua_State* L);

    lua_State* main() const { return main_; }
    const std::shared_ptr<AliveToken>& token() const { return token_; }
    int handlerRef() const { return handlerRef_; }
    // The thread C++ calls into Lua on (LuaFunctionRef): the message handler sits for good at index
    // kCallHandlerIndex of its stack, so a call pushes nothing but the function and its arguments. The main
    // thread's stack belongs to whoever drives the state (which may set its top to 0 at any time).
    lua_State* callThread() const { return callThread_; }
    static constexpr int kCallHandlerIndex = 1;

    ClassInfo* find(const void* key) const;
    // The nearest bound class of an engine type, walking its base chain (Object is always bound).
    ClassInfo* classFor(const TypeInfo& type) const;
    ClassInfo& addClass(std::unique_ptr<ClassInfo> info);
    // Every bound class, in the order of their first registration.
    const std::vector<std::unique_ptr<ClassInfo>>& classes() const { return classStore_; }
    // The enum of this name, created empty on first use.
    EnumInfo& enumNamed(const std::string& name);
    const std::vector<std::unique_ptr<EnumInfo>>& enums() const { return enums_; }

    OverloadSet* newOverloadSet(std::string name);
    Accessor* newAccessor(std::string name);
    const Callable* keep(std::unique_ptr<Callable> fn);

    ~StateData();

private:
    explicit StateData(lua_State* main);
    static int collect(lua_State* L);
    friend StateData& createStateData(lua_State* L);

    lua_State* main_;
    std::shared_ptr<AliveToken> token_;
    int handlerRef_ = LUA_NOREF;
    lua_State* callThread_ = nullptr;
    int callThreadRef_ = LUA_NOREF;
    std::unordered_map<const void*, ClassInfo*> classes_;
    std::vector<std::unique_ptr<ClassInfo>> classStore_;
    std::vector<std::unique_ptr<OverloadSet>> sets_;
    std::vector<std::unique_ptr<Accessor>> accessors_;
    std::vector<std::unique_ptr<Callable>> callables_;
    std::vector<std::unique_ptr<EnumInfo>> enums_;
};

// Every userdata the binding layer makes starts with this header. A script can give any userdata any
// metatable (debug.setmetatable), so the metatable alone does not say what the bytes are: every access checks
// the header's tag (and, for value types, the class key) first.
struct BoxHeader {
    const void* tag = nullptr;  // objectBoxTag(), valueBoxTag() or collectedBoxTag()
    const void* key = nullptr;  // value types: the class key; engine objects: nullptr
};
const void* objectBoxTag();
const void* valueBoxTag();
// An object box whose finaliser already ran (a script may call __gc by hand): it holds nothing any more.
const void* collectedBoxTag();
// The header of a userdata large enough to hold one, or nullptr (not a userdata, or too small to be ours).
const BoxHeader* boxHeader(lua_State* L, int index);

// The userdata of an engine object: a weak reference, plus ownership when a script constructor made it, or a
// share of it for plain objects that scripts and C++ hold together (std::shared_ptr crossing into Lua).
struct ObjectBox {
    BoxHeader header{objectBoxTag(), nullptr};
    std::shared_ptr<Object::Slot> slot;
    Object* owned = nullptr;
    std::shared_ptr<Object> shared;
};

// The class of a userdata made by the binding layer (nullptr for any other value).
ClassInfo* classOf(lua_State* L, int index);
// The box of an engine object userdata, or nullptr (also for a box whose finaliser already ran).
ObjectBox* objectBox(lua_State* L, int index);
// Finalises the object box at index, once: later calls, and calls with anything else, do nothing.
void finaliseObjectBox(lua_State* L, int index);
// The payload of a value-type userdata of the given class key, or nullptr.
void* valueBox(lua_State* L, int index, const void* key);
// A new value-type userdata of the given class key on the stack; raises if the type was never bound.
void* newValueBox(lua_State* L, const void* key, size_t size);

// Pushes the engine object (nil for nullptr), reusing its userdata while one exists.
void pushObject(lua_State* L, Object* object, Object* ownedByLua = nullptr);
// Pushes an object owned through shared pointers (nil for nullptr): its userdata keeps a share of it while it
// lives, so the object stays alive as long as a script or C++ holds it.
void pushShared(lua_State* L, std::shared_ptr<Object> object);

// Runs fn as the body of a lua_CFunction: C++ exceptions become Lua errors raised after every C++ object of
// the body is gone (PUC Lua unwinds with longjmp). Host calls nest (a bound method calls a script that calls
// the host again); past kMaxHostCallDepth of them the call raises a Lua error instead of running.
inline constexpr int kMaxHostCallDepth = 64;
int guarded(lua_State* L, int (*body)(lua_State*, void*), void* context);

// The Lua function that dispatches an overload set, on the stack.
void pushDispatcher(lua_State* L, OverloadSet* set);

// What the argument at index is, for messages: a bound class's name or the Lua type name.
const char* typeNameAt(lua_State* L, int index);

// Sets the value on top of the stack as the dotted global name, creating the tables in between. Pops it.
void setDottedGlobal(lua_State* L, const std::string& name);
// Pushes the table at the dotted global name, creating it (and the tables in between) when missing.
void pushDottedTable(lua_State* L, const std::string& name);

}  // namespace fern::lua
