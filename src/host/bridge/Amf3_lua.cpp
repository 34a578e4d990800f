#include "engine/lua/Class.h"
#include "host/HostBindings.h"
#include "native/Amf3.h"

namespace fern::host {

// The codec works on the stack itself, so both functions are raw: they see the call's arguments as given.
void bindAmf3(lua_State* L) {
    lua::StaticClass<Amf3::amf3_encode>(L, "Amf3.amf3_encode").function("Encode", [](lua_State* L) {
        return Amf3::amf3_encode::Encode(L);
    });
    lua::StaticClass<Amf3::amf3_decode>(L, "Amf3.amf3_decode").function("Decode", [](lua_State* L) {
        return Amf3::amf3_decode::Decode(L);
    });
}

}  // namespace fern::host
