#include "native/ModuleOpeners.h"

namespace fern::native {

namespace {
constexpr ModuleOpener kOrder[] = {
    {"lpeg", luaopen_lpeg},
    {"bit", luaopen_bit},
    {"lua_extensions", luaopen_lua_extensions},
    {"cjson", luaopen_cjson},
    {"cjson.safe", luaopen_cjson_safe},
    {"zlib", luaopen_zlib},
    {"amf3", nullptr},
    {"headercvt", luaopen_headercvt},
    {"LuaXML_lib", luaopen_LuaXML_lib},
};
}  // namespace

std::span<const ModuleOpener> scriptHostOrder() {
    return kOrder;
}

}  // namespace fern::native
