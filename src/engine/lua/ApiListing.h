#pragma once

#include <string>

#include "engine/lua/LuaApi.h"

namespace fern::lua {

enum class ApiFormat {
    Json,   // one document: classes, enums and other global tables
    LuaLs,  // annotation file for the Lua language server (---@class, ---@field, ---@param, ---@return)
};

// Everything scripts of this state can reach that the bindings registered: every bound class with its
// methods (with overloads and argument types), properties (read-only or writable), static members and
// metamethods; every enum; and the other global tables with their functions and fields. Read from the
// registrations themselves, so the listing is never out of date. Sorted by name, so equal states list
// equally.
std::string apiListing(lua_State* L, ApiFormat format);

}  // namespace fern::lua
