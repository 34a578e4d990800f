#pragma once

#include <stdexcept>
#include <string>

#include "engine/lua/LuaApi.h"

// The AMF3 codec of script values. It works directly on the Lua stack: the reference tables of one call live
// there and vanish with it, and no intermediate tree is built in either direction.
namespace fern::host::Amf3 {

// Nesting deeper than this is refused in both directions, so hostile bytes or a deep script value raise a Lua
// error instead of exhausting the C stack.
inline constexpr int kMaxDepth = 256;

// A failure of one call, raised to the calling script with this message.
class Amf3Error : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// Whether this machine stores a double with its least significant byte first.
bool littleEndianDoubles();

class amf3_encode {
public:
    static const bool s_little;
    // Encode(value) -> AMF3 bytes as a Lua string. Works on argument 1 of the running call; throws Amf3Error.
    static int Encode(lua_State* L);
};

class amf3_decode {
public:
    static const bool s_little;
    // Decode(bytes [, position]) -> value, bytes consumed. Throws Amf3Error.
    static int Decode(lua_State* L);
};

// Builds the module table { amf3_encode = { Encode = f }, amf3_decode = { Decode = f } } of plain C functions
// that raise their failures as Lua errors.
class amf3_wrap {
public:
    static const bool s_little;
    static int Register(lua_State* L);
};

}  // namespace fern::host::Amf3

// The module's open function for the script host's module order: pushes the module table (see amf3_wrap).
extern "C" int luaopen_amf3(lua_State* L);
