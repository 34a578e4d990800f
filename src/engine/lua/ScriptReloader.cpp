/*
 * Brings changed script files into a running Lua state. poll takes changed paths from the watcher,
 * moduleNameOf turns each into the name require would use, and reload runs that module again and
 * merges its result into the one in package.loaded. The stack height is noted on entry to reload
 * and restored on every way out after that. The state is held by reference, so poll checks alive_
 * before it touches lua_.
 */
#include "engine/lua/ScriptReloader.h"

#include <vector>

#include "engine/core/Log.h"
#include "engine/lua/LuaError.h"
#include "engine/lua/LuaFunctionRef.h"
#include "engine/lua/LuaState.h"

namespace fern::lua {

namespace {

// Pushes package.loaded[name] and returns its Lua type.
int pushLoaded(lua_State* L, const std::string& name) {
    // Exactly one value is left on the stack on each path, nil when package or package.loaded is
    // not a table, so the caller can treat those cases as "never required".
    lua_getglobal(L, "package");
    if (!lua_istable(L, -1)) {
        lua_pop(L, 1);
        lua_pushnil(L);
        return LUA_TNIL;
    }
    lua_getfield(L, -1, "loaded");
    lua_remove(L, -2);
    if (!lua_istable(L, -1)) {
        lua_pop(L, 1);
        lua_pushnil(L);
        return LUA_TNIL;
    }
    // The whole name is one key: "Demo.DemoPanel" is not looked up as a table inside a table.
    lua_getfield(L, -1, name.c_str());
    lua_remove(L, -2);
    return lua_type(L, -1);
}

// Copies the new module table (at fresh) into the old one (at old): functions and keys the old table lacks
// are taken, functions the new version no longer has are dropped, the old table's other values stay.
void refreshInPlace(lua_State* L, int old, int fresh) {
    // old and fresh must be absolute indices, because the pushes below shift relative ones. Raw
    // access keeps __index and __newindex of the module tables out of the merge.
    lua_pushnil(L);
    while (lua_next(L, fresh)) {
        lua_pushvalue(L, -2);
        lua_rawget(L, old);
        // The new value is at -2 and the old one at -1. With old {speed = 7, run = f} and new
        // {speed = 5, run = g, stop = h}, run and stop are taken and speed stays 7. A nested table
        // that already exists also stays the old one.
        bool take = lua_isnil(L, -1) || lua_isfunction(L, -2);
        lua_pop(L, 1);
        if (take) {
            lua_pushvalue(L, -2);
            lua_pushvalue(L, -2);
            lua_rawset(L, old);
        }
        // Drops the value but leaves the key, which lua_next needs to find the next entry.
        lua_pop(L, 1);
    }
    std::vector<int> dropped;  // keys are re-pushed below; collecting refs avoids changing the table in lua_next
    lua_pushnil(L);
    while (lua_next(L, old)) {
        if (lua_isfunction(L, -1)) {
            lua_pushvalue(L, -2);
            lua_rawget(L, fresh);
            if (lua_isnil(L, -1)) {
                // The stack is key, value, nil, so -3 is the key. A registry reference can hold a
                // key of any type, not just strings.
                lua_pushvalue(L, -3);
                dropped.push_back(luaL_ref(L, LUA_REGISTRYINDEX));
            }
            lua_pop(L, 1);
        }
        lua_pop(L, 1);
    }
    for (int ref : dropped) {
        lua_rawgeti(L, LUA_REGISTRYINDEX, ref);
        lua_pushnil(L);
        lua_rawset(L, old);
        luaL_unref(L, LUA_REGISTRYINDEX, ref);
    }
}

}  // namespace

ScriptReloader::ScriptReloader(LuaState& lua) : lua_(lua), alive_(lua.aliveToken()) {
    if (lua.loader().bundleMode()) {
        Log::warning("ScriptReloader: scripts come from bundles; only loose scripts reload");
        // watcher_ stays null here, so watching() is false and poll does nothing.
        return;
    }
    watcher_ = std::make_unique<FileWatcher>(lua.loader().searchFolders());
    if (!watcher_->ok())
        Log::warning("ScriptReloader: scripts will not reload: " + watcher_->error());
    else
        Log::info("ScriptReloader: watching the script folders for changes");
}

ScriptReloader::~ScriptReloader() = default;

std::string ScriptReloader::moduleNameOf(const std::filesystem::path& file) const {
    if (file.extension() != ".lua") return {};
    for (const auto& folder : lua_.loader().searchFolders()) {
        // This compares path text without touching the disk. An empty result or a leading ".."
        // means the file is not under this folder. Folders are tried in search order, and the
        // first that holds the file names the module.
        std::filesystem::path relative = file.lexically_relative(folder);
        if (relative.empty() || *relative.begin() == "..") continue;
        std::string name = relative.replace_extension().generic_string();
        for (char& c : name)
            if (c == '/') c = '.';
        return name;
    }
    return {};
}

int ScriptReloader::poll() {
    if (!watching() || !alive_->alive) return 0;
    int reloaded = 0;
    for (const auto& file : watcher_->poll()) {
        std::string name = moduleNameOf(file);
        if (name.empty()) continue;
        std::string error;
        if (reload(lua_, name, &error)) {
            // Only modules that really ran again are counted.
            ++reloaded;
            Log::info("ScriptReloader: reloaded " + name + " (" + file.string() + ")");
        } else if (!error.empty()) {
            // An empty error means the module was never required, which is no failure and is
            // passed over silently.
            Log::error("ScriptReloader: " + file.string() + ": " + error + "; the old code keeps running");
        }
    }
    return reloaded;
}

bool ScriptReloader::reload(LuaState& lua, std::string_view moduleName, std::string* error) {
    lua_State* L = lua.get();
    if (!L) return false;
    std::string name(moduleName);
    int top = lua_gettop(L);
    if (pushLoaded(L, name) == LUA_TNIL) {
        lua_settop(L, top);
        // Not required yet: the next require reads the new file anyway.
        if (error) error->clear();
        return false;
    }
    // Index of the old module value; the new result lands just above it, and both indices stay
    // valid while refreshInPlace pushes more.
    int old = lua_gettop(L);
    std::string scriptName = name;
    for (char& c : scriptName)
        if (c == '.') c = '/';
    try {
        lua.loader().load(L, scriptName);
        // require passes the module name to the chunk as its argument, so a script that reads
        // "..." sees the same value on a reload.
        lua_pushstring(L, name.c_str());
        // One result is asked for, so a module that returns nothing yields nil.
        protectedCall(L, 1, 1);
    } catch (const LuaError& e) {
        lua_settop(L, top);
        if (error) *error = e.message();
        return false;
    }
    int fresh = lua_gettop(L);
    if (lua_istable(L, old) && lua_istable(L, fresh)) {
        // A nil result matches neither branch and leaves package.loaded as it was.
        refreshInPlace(L, old, fresh);
    } else if (!lua_isnil(L, fresh)) {
        // A module that returns something other than a table is replaced, as require would store it.
        lua_getglobal(L, "package");
        lua_getfield(L, -1, "loaded");
        lua_pushvalue(L, fresh);
        lua_setfield(L, -2, name.c_str());
    }
    lua_settop(L, top);

    lua_getglobal(L, "Runtime");
    if (lua_istable(L, -1)) {
        lua_getfield(L, -1, "OnScriptReloaded");
        if (lua_isfunction(L, -1)) {
            lua_pushstring(L, name.c_str());
            // The new code is already in place here, so a failing hook is logged and the reload
            // still counts as done.
            try {
                protectedCall(L, 1, 0);
            } catch (const LuaError& e) {
                Log::exception("ScriptReloader: Runtime.OnScriptReloaded: " + e.message(), e.traceback());
            }
        }
    }
    lua_settop(L, top);
    return true;
}

}  // namespace fern::lua
