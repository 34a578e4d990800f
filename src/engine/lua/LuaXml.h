#pragma once

#include "engine/lua/LuaApi.h"

// Our own LuaXML module over pugixml, with the published module's script interface: the table `xml` (also set
// as a global) with eval, load, str, new, append, find, tag and registerCode. An element is a Lua table with
// the tag name at [0], attributes under string keys and children (strings or elements) as array items; the
// `xml` table is its metatable, giving el:find(...), el:tag(), el:append(...) and tostring(el).
//
// Decisions where the published module leaves room: text children are trimmed and whitespace-only text is
// dropped; xml.str writes attributes in sorted key order so output is stable.
extern "C" int luaopen_LuaXML_lib(lua_State* L);
