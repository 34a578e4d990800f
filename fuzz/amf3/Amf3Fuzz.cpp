// Decodes arbitrary bytes as one AMF3 value. A value that decodes is encoded again and that encoding must
// decode too, consuming all of it (unless the encoder's own walk nests too deep). A Lua error is a clean
// rejection; a crash, leak, sanitizer report or a broken invariant is a bug in the codec.
#include <cstddef>
#include <cstdint>
#include <cstring>

#include "native/Amf3.h"

namespace {

bool call(lua_State* L, const char* field, const char* function, int args, int results) {
    lua_getfield(L, 1, field);
    lua_getfield(L, -1, function);
    lua_remove(L, -2);
    lua_insert(L, -1 - args);
    return lua_pcall(L, args, results, 0) == 0;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    lua_State* L = luaL_newstate();
    if (!L) return 0;
    luaopen_amf3(L);  // 1: the module
    lua_pushlstring(L, reinterpret_cast<const char*>(data), size);
    if (call(L, "amf3_decode", "Decode", 1, 2)) {
        auto used = static_cast<size_t>(lua_tonumber(L, -1));
        if (used == 0 || used > size) __builtin_trap();
        lua_pop(L, 1);
        if (!call(L, "amf3_encode", "Encode", 1, 1)) {
            // The encoder walks shared tables in its own order, so its nesting may exceed the decoder's.
            if (!std::strstr(lua_tostring(L, -1), "nested deeper")) __builtin_trap();
            lua_close(L);
            return 0;
        }
        size_t length = 0;
        lua_tolstring(L, -1, &length);
        if (!call(L, "amf3_decode", "Decode", 1, 2)) __builtin_trap();
        if (static_cast<size_t>(lua_tonumber(L, -1)) != length) __builtin_trap();
    }
    lua_close(L);
    return 0;
}
