#pragma once

#include <string>

#include "engine/lua/Registry.h"

namespace fern::lua {

// The non-template half of lua::Class: the tables behind a bound class and the members put into them.

// The metatable key under which every bound class's metatable holds its ClassInfo.
void* classTag();

// The class for key, created with its tables and global class table on first use.
ClassInfo& defineClass(lua_State* L, const std::string& name, ClassKind kind, const void* key,
                       const TypeInfo* type);
void setClassBase(lua_State* L, ClassInfo& info, ClassInfo& base);

enum class MemberPlace { Method, Static, Meta };
void addFunction(lua_State* L, ClassInfo& info, MemberPlace place, const char* name,
                 const Overload& overload);
void addProperty(lua_State* L, ClassInfo& info, bool isStatic, const char* name, const Overload& getter,
                 const Overload* setter);

// Binds fern::Object itself (name, instance id), the fallback class of every engine object.
void registerObjectClass(lua_State* L);

}  // namespace fern::lua
