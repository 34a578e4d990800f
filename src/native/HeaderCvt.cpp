// The "headercvt" module: conversion of binary headers held in Lua strings (byte buffers) to numbers and
// back.
//
//   read(bytes, offset, kind) -> number | nil, message   offset is 1-based like string.byte
//   write(kind, value) -> string                          the value's bytes
//   size(kind) -> n | nil
//
// What depends on the data answers nil and a message (a read past the end of the bytes, an offset that is not
// a whole number from 1); a mistake of the caller raises an argument error, as the string library does (an
// unknown kind given to read or write, a value that is not finite). size answers nil for an unknown kind, so
// scripts can ask whether a kind exists.
// Kinds: u8 i8, u16le u16be i16le i16be, u32le u32be i32le i32be, f32le f32be, f64le f64be. Integers written
// are reduced modulo 2^bits, as a C cast would; reads of signed kinds answer negative numbers.
#include <cmath>
#include <cstdint>
#include <cstring>
#include <string_view>

#include "native/ModuleOpeners.h"

namespace {

struct Kind {
    const char* name;
    int bytes;
    bool isSigned;
    bool isFloat;
    bool bigEndian;
};

constexpr Kind kKinds[] = {
    {"u8", 1, false, false, false},    {"i8", 1, true, false, false},    {"u16le", 2, false, false, false},
    {"u16be", 2, false, false, true},  {"i16le", 2, true, false, false}, {"i16be", 2, true, false, true},
    {"u32le", 4, false, false, false}, {"u32be", 4, false, false, true}, {"i32le", 4, true, false, false},
    {"i32be", 4, true, false, true},   {"f32le", 4, true, true, false},  {"f32be", 4, true, true, true},
    {"f64le", 8, true, true, false},   {"f64be", 8, true, true, true},
};

const Kind* findKind(std::string_view name) {
    for (const Kind& k : kKinds)
        if (name == k.name) return &k;
    return nullptr;
}

const Kind& checkKind(lua_State* L, int index) {
    const Kind* k = findKind(luaL_checkstring(L, index));
    if (!k) luaL_argerror(L, index, "unknown kind");
    return *k;
}

int read(lua_State* L) {
    size_t len = 0;
    const auto* bytes = reinterpret_cast<const uint8_t*>(luaL_checklstring(L, 1, &len));
    lua_Number offset = luaL_checknumber(L, 2);
    const Kind& kind = checkKind(L, 3);
    if (!(offset >= 1) || offset != std::floor(offset) ||
        offset - 1 + kind.bytes > static_cast<lua_Number>(len)) {
        lua_pushnil(L);
        lua_pushfstring(L, "%s at offset %f runs past the %d bytes", kind.name, offset,
                        static_cast<int>(len));
        return 2;
    }
    const uint8_t* at = bytes + static_cast<size_t>(offset) - 1;
    uint64_t raw = 0;
    for (int i = 0; i < kind.bytes; ++i) {
        int from = kind.bigEndian ? i : kind.bytes - 1 - i;
        raw = (raw << 8) | at[from];
    }
    if (kind.isFloat) {
        if (kind.bytes == 4) {
            auto bits = static_cast<uint32_t>(raw);
            float f;
            std::memcpy(&f, &bits, 4);
            lua_pushnumber(L, f);
        } else {
            double d;
            std::memcpy(&d, &raw, 8);
            lua_pushnumber(L, d);
        }
    } else if (kind.isSigned) {
        int shift = 64 - 8 * kind.bytes;
        lua_pushnumber(L, static_cast<lua_Number>(static_cast<int64_t>(raw << shift) >> shift));
    } else {
        lua_pushnumber(L, static_cast<lua_Number>(raw));
    }
    return 1;
}

int write(lua_State* L) {
    const Kind& kind = checkKind(L, 1);
    lua_Number value = luaL_checknumber(L, 2);
    uint64_t raw = 0;
    if (kind.isFloat && kind.bytes == 4) {
        auto f = static_cast<float>(value);
        uint32_t bits;
        std::memcpy(&bits, &f, 4);
        raw = bits;
    } else if (kind.isFloat) {
        std::memcpy(&raw, &value, 8);
    } else {
        if (!std::isfinite(value)) return luaL_argerror(L, 2, "not a finite number");
        // Modulo 2^64 first so that any finite value converts without undefined behaviour.
        lua_Number reduced = std::fmod(std::trunc(value), 18446744073709551616.0);
        if (reduced >= -9223372036854775808.0 && reduced < 9223372036854775808.0)
            raw = static_cast<uint64_t>(static_cast<int64_t>(reduced));
        else if (reduced > 0)
            raw = static_cast<uint64_t>(reduced);
        else
            raw = static_cast<uint64_t>(reduced + 18446744073709551616.0);
    }
    char out[8];
    for (int i = 0; i < kind.bytes; ++i) {
        int to = kind.bigEndian ? kind.bytes - 1 - i : i;
        out[to] = static_cast<char>((raw >> (8 * i)) & 0xFF);
    }
    lua_pushlstring(L, out, static_cast<size_t>(kind.bytes));
    return 1;
}

int size(lua_State* L) {
    const Kind* k = findKind(luaL_checkstring(L, 1));
    if (k)
        lua_pushinteger(L, k->bytes);
    else
        lua_pushnil(L);
    return 1;
}

constexpr luaL_Reg kHeaderCvtFunctions[] = {
    {"read", read}, {"write", write}, {"size", size}, {nullptr, nullptr}};

}  // namespace

extern "C" int luaopen_headercvt(lua_State* L) {
    lua_newtable(L);
    luaL_register(L, nullptr, kHeaderCvtFunctions);
    lua_pushvalue(L, -1);
    lua_setglobal(L, "headercvt");
    return 1;
}
