// The "lua_extensions" module: string and table helpers the game's scripts lean on.
//
//   split(s, sep [, plain=true]) -> array   pieces between separators; empty pieces kept; sep "" splits bytes
//   trim(s) -> string                       without leading and trailing white space
//   startswith(s, prefix), endswith(s, suffix) -> bool
//   count(t) -> n                           number of keys of any kind
//   keys(t) -> array                        the keys, strings sorted first, then numbers ascending
//   copy(t [, deep=false]) -> table         a copy; deep copies nested tables once each (cycles kept)
//   contains(t, v) -> bool                  whether some value equals v
//
// Opening it also offers split, trim, startswith and endswith on strings (string.split, ("a,b"):split(","))
// and count, keys, copy and contains on the table library, unless a script already defined those names.
#include <cctype>
#include <cstring>
#include <string_view>

#include "native/ModuleOpeners.h"

namespace {

std::string_view checkView(lua_State* L, int index) {
    size_t len = 0;
    const char* s = luaL_checklstring(L, index, &len);
    return {s, len};
}

int split(lua_State* L) {
    std::string_view s = checkView(L, 1);
    std::string_view sep = checkView(L, 2);
    bool plain = lua_isnoneornil(L, 3) || lua_toboolean(L, 3);
    lua_newtable(L);
    int n = 0;
    if (sep.empty()) {
        for (char c : s) {
            lua_pushlstring(L, &c, 1);
            lua_rawseti(L, -2, ++n);
        }
        return 1;
    }
    if (!plain) {
        // Pattern separators go through string.find so they mean what they mean everywhere in Lua.
        lua_getglobal(L, "string");
        lua_getfield(L, -1, "find");
        lua_remove(L, -2);
        int find = lua_gettop(L);
        size_t start = 0;
        while (start <= s.size()) {
            lua_pushvalue(L, find);
            lua_pushvalue(L, 1);
            lua_pushvalue(L, 2);
            lua_pushinteger(L, static_cast<lua_Integer>(start + 1));
            lua_call(L, 3, 2);
            if (lua_isnil(L, -2)) {
                lua_pop(L, 2);
                break;
            }
            auto first = static_cast<size_t>(lua_tointeger(L, -2));
            auto last = static_cast<size_t>(lua_tointeger(L, -1));
            lua_pop(L, 2);
            if (last < first) {  // an empty match would never advance
                lua_pop(L, 1);
                return luaL_error(L, "split: separator pattern matches the empty string");
            }
            lua_pushlstring(L, s.data() + start, first - 1 - start);
            lua_rawseti(L, find - 1, ++n);
            start = last;
        }
        lua_pop(L, 1);
        lua_pushlstring(L, s.data() + std::min(start, s.size()), s.size() - std::min(start, s.size()));
        lua_rawseti(L, -2, ++n);
        return 1;
    }
    size_t start = 0;
    for (;;) {
        size_t at = s.find(sep, start);
        std::string_view piece =
            s.substr(start, at == std::string_view::npos ? std::string_view::npos : at - start);
        lua_pushlstring(L, piece.data(), piece.size());
        lua_rawseti(L, -2, ++n);
        if (at == std::string_view::npos) break;
        start = at + sep.size();
    }
    return 1;
}

int trim(lua_State* L) {
    std::string_view s = checkView(L, 1);
    auto space = [](char c) { return std::isspace(static_cast<unsigned char>(c)) != 0; };
    while (!s.empty() && space(s.front()))
        s.remove_prefix(1);
    while (!s.empty() && space(s.back()))
        s.remove_suffix(1);
    lua_pushlstring(L, s.data(), s.size());
    return 1;
}

int startswith(lua_State* L) {
    lua_pushboolean(L, checkView(L, 1).starts_with(checkView(L, 2)));
    return 1;
}

int endswith(lua_State* L) {
    lua_pushboolean(L, checkView(L, 1).ends_with(checkView(L, 2)));
    return 1;
}

int count(lua_State* L) {
    luaL_checktype(L, 1, LUA_TTABLE);
    lua_Integer n = 0;
    lua_pushnil(L);
    while (lua_next(L, 1)) {
        ++n;
        lua_pop(L, 1);
    }
    lua_pushinteger(L, n);
    return 1;
}

int keyLess(lua_State* L) {
    int ta = lua_type(L, 1), tb = lua_type(L, 2);
    if (ta != tb) {
        lua_pushboolean(L, ta == LUA_TSTRING);
    } else if (ta == LUA_TSTRING || ta == LUA_TNUMBER) {
        lua_pushboolean(L, lua_lessthan(L, 1, 2));
    } else {
        lua_pushboolean(L, lua_topointer(L, 1) < lua_topointer(L, 2));
    }
    return 1;
}

int keys(lua_State* L) {
    luaL_checktype(L, 1, LUA_TTABLE);
    lua_newtable(L);
    int n = 0;
    lua_pushnil(L);
    while (lua_next(L, 1)) {
        lua_pop(L, 1);
        lua_pushvalue(L, -1);
        lua_rawseti(L, -3, ++n);
    }
    lua_getglobal(L, "table");
    lua_getfield(L, -1, "sort");
    lua_remove(L, -2);
    lua_pushvalue(L, -2);
    lua_pushcfunction(L, keyLess);
    lua_call(L, 2, 0);
    return 1;
}

// Copies the table at `src` to a new table on the top; `seen` maps originals to their copies.
void copyTable(lua_State* L, int src, bool deep, int seen) {
    luaL_checkstack(L, 8, "copy: tables nested too deep");
    lua_newtable(L);
    int dst = lua_gettop(L);
    if (deep) {
        lua_pushvalue(L, src);
        lua_pushvalue(L, dst);
        lua_rawset(L, seen);
    }
    lua_pushnil(L);
    while (lua_next(L, src)) {
        if (deep && lua_istable(L, -1)) {
            lua_pushvalue(L, -1);
            lua_rawget(L, seen);
            if (lua_isnil(L, -1)) {
                lua_pop(L, 1);
                copyTable(L, lua_gettop(L), true, seen);
            }
            lua_remove(L, -2);
        }
        lua_pushvalue(L, -2);
        lua_insert(L, -2);
        lua_rawset(L, dst);
    }
    if (lua_getmetatable(L, src)) lua_setmetatable(L, dst);
}

int copy(lua_State* L) {
    luaL_checktype(L, 1, LUA_TTABLE);
    bool deep = lua_toboolean(L, 2);
    lua_settop(L, 1);
    lua_newtable(L);
    copyTable(L, 1, deep, 2);
    return 1;
}

int contains(lua_State* L) {
    luaL_checktype(L, 1, LUA_TTABLE);
    luaL_checkany(L, 2);
    lua_pushnil(L);
    while (lua_next(L, 1)) {
        if (lua_equal(L, -1, 2)) {
            lua_pushboolean(L, 1);
            return 1;
        }
        lua_pop(L, 1);
    }
    lua_pushboolean(L, 0);
    return 1;
}

constexpr luaL_Reg kExtensionFunctions[] = {
    {"split", split}, {"trim", trim}, {"startswith", startswith}, {"endswith", endswith}, {"count", count},
    {"keys", keys},   {"copy", copy}, {"contains", contains},     {nullptr, nullptr},
};

void offer(lua_State* L, const char* library, std::initializer_list<const char*> names, int module) {
    lua_getglobal(L, library);
    if (!lua_istable(L, -1)) {
        lua_pop(L, 1);
        return;
    }
    for (const char* name : names) {
        lua_getfield(L, -1, name);
        bool taken = !lua_isnil(L, -1);
        lua_pop(L, 1);
        if (taken) continue;
        lua_getfield(L, module, name);
        lua_setfield(L, -2, name);
    }
    lua_pop(L, 1);
}

}  // namespace

extern "C" int luaopen_lua_extensions(lua_State* L) {
    lua_newtable(L);
    luaL_register(L, nullptr, kExtensionFunctions);
    int module = lua_gettop(L);
    offer(L, "string", {"split", "trim", "startswith", "endswith"}, module);
    offer(L, "table", {"count", "keys", "copy", "contains"}, module);
    lua_pushvalue(L, module);
    lua_setglobal(L, "lua_extensions");
    return 1;
}
