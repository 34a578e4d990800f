/*
 * Turns failed argument and self checks into exceptions whose text names the member, the expected
 * type and what the script passed.
 */
#include "engine/lua/Invoke.h"

#include <stdexcept>
#include <string>

namespace fern::lua {

void throwArgError(lua_State* L, int index, int shown, const char* name, const char* expected) {
    // A missing argument reads "no value", while an explicit nil is reported by its type.
    std::string got = lua_isnone(L, index) ? "no value" : typeNameAt(L, index);
    throw std::runtime_error("bad argument #" + std::to_string(shown) + " to '" + name + "' (" + expected +
                             " expected, got " + got + ")");
}

void throwBadSelf(lua_State* L, const char* name, const char* expected) {
    std::string got = lua_isnone(L, 1) ? "no value" : typeNameAt(L, 1);
    throw std::runtime_error(std::string("bad self to '") + name + "' (" + expected + " expected, got " +
                             got + "; call it with ':')");
}

void throwDestroyed(lua_State* L, const char* name) {
    // The class comes from the userdata, not the object, so it can still be named after the object
    // is gone.
    ClassInfo* info = classOf(L, 1);
    std::string cls = info ? info->shortName : "object";
    throw std::runtime_error("attempt to use '" + std::string(name) + "' of a destroyed " + cls);
}

}  // namespace fern::lua
