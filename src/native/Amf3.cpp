#include "native/Amf3.h"

#include <cstring>

#include "engine/lua/Registry.h"

namespace fern::host::Amf3 {

bool littleEndianDoubles() {
    double one = 1.0;
    unsigned char first = 0;
    std::memcpy(&first, &one, 1);
    return first == 0;  // 1.0 is 3F F0 00 ... 00: a zero first byte means the low byte comes first
}

const bool amf3_wrap::s_little = littleEndianDoubles();

namespace {

// Runs a codec function as a plain C function: its failure becomes a Lua error once every C++ frame is gone.
template <int (*F)(lua_State*)>
int raising(lua_State* L) {
    return fern::lua::guarded(L, [](lua_State* state, void*) { return F(state); }, nullptr);
}

}  // namespace

int amf3_wrap::Register(lua_State* L) {
    lua_createtable(L, 0, 2);
    lua_createtable(L, 0, 1);
    lua_pushcfunction(L, &raising<&amf3_encode::Encode>);
    lua_setfield(L, -2, "Encode");
    lua_setfield(L, -2, "amf3_encode");
    lua_createtable(L, 0, 1);
    lua_pushcfunction(L, &raising<&amf3_decode::Decode>);
    lua_setfield(L, -2, "Decode");
    lua_setfield(L, -2, "amf3_decode");
    return 1;
}

}  // namespace fern::host::Amf3

extern "C" int luaopen_amf3(lua_State* L) {
    return fern::host::Amf3::amf3_wrap::Register(L);
}
