/*
 * Samples Lua code through count hooks and reports which source lines were hit most. The counts
 * and the list of hooked threads sit in one heap Profile per Lua state, found through a userdata
 * in the registry, so the script functions, the C++ accessors and the hook all work on the same
 * data. start drops earlier hooks and counts, turns the JIT off and sets the hooks; sample then
 * adds to the counts. stop removes the hooks but leaves the counts for print and Hottest, until
 * Clear or another start empties them.
 */
#include "host/core/LuaProfiler.h"

#include <algorithm>
#include <cstdio>
#include <unordered_map>

#include "engine/core/Log.h"
#include "engine/lua/Registry.h"

namespace fern::host {

namespace {

// Only the address is used: as light userdata it is a registry key that no other code can pick by
// chance.
const char kProfileKey = 0;

struct Profile {
    std::unordered_map<std::string, uint64_t> counts;
    uint64_t total = 0;
    bool running = false;
    // Meaningful only while running is true, when unhook reads it to decide whether the compiler
    // comes back on.
    bool jitWasOn = false;
    std::vector<lua_State*> threads;
};

// LuaJIT calls count hooks from the interpreter only, so compiled code would never be sampled: the compiler
// is off (and its traces flushed) while the profiler runs, and back on afterwards if it was on.
bool jitOff(lua_State* L) {
#if FERN_LUA_IS_JIT
    lua_getglobal(L, "jit");
    bool on = false;
    if (lua_istable(L, -1)) {
        lua_getfield(L, -1, "status");
        // The first result of jit.status is the on/off flag. Whether the call succeeds, fails or
        // is not made, one value is left on the stack, so the single pop below balances it.
        if (lua_isfunction(L, -1) && lua_pcall(L, 0, 1, 0) == 0) on = lua_toboolean(L, -1);
        lua_pop(L, 1);
    }
    lua_pop(L, 1);
    luaJIT_setmode(L, 0, LUAJIT_MODE_ENGINE | LUAJIT_MODE_FLUSH);
    luaJIT_setmode(L, 0, LUAJIT_MODE_ENGINE | LUAJIT_MODE_OFF);
    return on;
#else
    (void)L;
    return false;
#endif
}

void jitRestore(lua_State* L, bool wasOn) {
#if FERN_LUA_IS_JIT
    if (wasOn) luaJIT_setmode(L, 0, LUAJIT_MODE_ENGINE | LUAJIT_MODE_ON);
#else
    (void)L;
    (void)wasOn;
#endif
}

// Runs as the __gc of the registry userdata. Clearing the slot makes a later profileOf give null
// instead of a freed pointer.
int collectProfile(lua_State* L) {
    auto** slot = static_cast<Profile**>(lua_touserdata(L, 1));
    delete *slot;
    *slot = nullptr;
    return 0;
}

// The state's profile, made on first use and freed when the state closes.
Profile* profileOf(lua_State* L, bool create) {
    lua_pushlightuserdata(L, const_cast<char*>(&kProfileKey));
    lua_rawget(L, LUA_REGISTRYINDEX);
    // Nil, found before first use, gives a null slot. The pointer outlives the pop because the
    // registry still holds the userdata.
    auto** slot = static_cast<Profile**>(lua_touserdata(L, -1));
    lua_pop(L, 1);
    if (slot || !create) return slot ? *slot : nullptr;
    slot = static_cast<Profile**>(lua_newuserdata(L, sizeof(Profile*)));
    *slot = new Profile();
    lua_newtable(L);
    lua_pushcfunction(L, collectProfile);
    lua_setfield(L, -2, "__gc");
    lua_setmetatable(L, -2);
    lua_pushlightuserdata(L, const_cast<char*>(&kProfileKey));
    // The key was pushed last, but lua_rawset wants it beneath the value, so it is moved under the
    // userdata.
    lua_insert(L, -2);
    lua_rawset(L, LUA_REGISTRYINDEX);
    return *slot;
}

void sample(lua_State* L, lua_Debug* ar) {
    Profile* profile = profileOf(L, false);
    // Coroutines that inherited the hook are not in threads, so unhook does not reach them; this
    // test makes their samples count for nothing after stop.
    if (!profile || !profile->running) return;
    if (!lua_getinfo(L, "Sln", ar)) return;
    char line[32];
    std::snprintf(line, sizeof line, ":%d", ar->currentline);
    std::string key = std::string(ar->short_src) + line;
    // Lua has no name for some functions, such as a main chunk; the key is then just source and
    // line, as in "main.lua:12", otherwise "main.lua:12 (update)".
    if (ar->name) key += std::string(" (") + ar->name + ")";
    ++profile->counts[key];
    ++profile->total;
}

void unhook(lua_State* L, Profile& profile) {
    for (lua_State* thread : profile.threads)
        lua_sethook(thread, nullptr, 0, 0);
    // Only a run in progress has switched the compiler off, so a repeated stop or Clear must not
    // act on an old jitWasOn.
    if (profile.running) jitRestore(L, profile.jitWasOn);
    profile.threads.clear();
    profile.running = false;
}

int start(lua_State* L) {
    lua_Integer period = luaL_optinteger(L, 2, LuaProfiler::kDefaultPeriod);
    if (period < 1) return luaL_argerror(L, 2, "period must be at least 1 instruction");
    Profile* profile = profileOf(L, true);
    // Must come before jitOff: during a run the compiler is already off, and reading its state
    // then would record false and leave it off after stop.
    unhook(L, *profile);
    profile->counts.clear();
    profile->total = 0;
    profile->jitWasOn = jitOff(L);
    profile->running = true;
    // Hooks belong to threads in Lua 5.1: sample the caller, the state's main thread and the thread C++
    // calls into Lua on. Coroutines made afterwards inherit the hook of their creator.
    lua::StateData& data = lua::StateData::of(L);
    for (lua_State* thread : {L, data.main(), data.callThread()}) {
        // The three can be the same thread, for instance when the main thread calls start; each is
        // hooked and listed once.
        if (!thread ||
            std::find(profile->threads.begin(), profile->threads.end(), thread) != profile->threads.end())
            continue;
        // The hook count is an int, so a larger period is capped at 1 << 30, which is 1073741824.
        lua_sethook(thread, sample, LUA_MASKCOUNT, static_cast<int>(std::min<lua_Integer>(period, 1 << 30)));
        profile->threads.push_back(thread);
    }
    return 0;
}

int print(lua_State* L) {
    Profile* profile = profileOf(L, false);
    uint64_t total = profile ? profile->total : 0;
    std::string text = "profiler: " + std::to_string(total) + " samples";
    // Without a profile or samples Hottest gives no rows, so the division by total is reached only
    // when total is at least 1. A line with 250 of 1000 samples shows 25.00%.
    for (const auto& [where, count] : LuaProfiler::Hottest(L, LuaProfiler::kReportLines)) {
        char row[64];
        std::snprintf(row, sizeof row, "\n%10llu %6.2f%%  ", static_cast<unsigned long long>(count),
                      100.0 * static_cast<double>(count) / static_cast<double>(total));
        text += row + where;
    }
    Log::info(text);
    lua_pushlstring(L, text.data(), text.size());
    return 1;
}

int stop(lua_State* L) {
    if (Profile* profile = profileOf(L, false)) unhook(L, *profile);
    return 0;
}

}  // namespace

void LuaProfiler::Preload(lua_State* L) {
    lua_getglobal(L, "package");
    lua_getfield(L, -1, "preload");
    lua_pushcfunction(L, Open);
    lua_setfield(L, -2, kModuleName);
    lua_pop(L, 2);
}

int LuaProfiler::Open(lua_State* L) {
    static constexpr luaL_Reg kFunctions[] = {
        {"start", start}, {"print", print}, {"stop", stop}, {nullptr, nullptr}};
    lua_newtable(L);
    // With a null library name luaL_register fills the table on top of the stack and creates no
    // global.
    luaL_register(L, nullptr, kFunctions);
    return 1;
}

void LuaProfiler::Clear(lua_State* L) {
    if (Profile* profile = profileOf(L, false)) {
        unhook(L, *profile);
        profile->counts.clear();
        profile->total = 0;
    }
}

bool LuaProfiler::IsRunning(lua_State* L) {
    Profile* profile = profileOf(L, false);
    return profile && profile->running;
}

uint64_t LuaProfiler::SampleCount(lua_State* L) {
    Profile* profile = profileOf(L, false);
    return profile ? profile->total : 0;
}

std::vector<std::pair<std::string, uint64_t>> LuaProfiler::Hottest(lua_State* L, size_t limit) {
    Profile* profile = profileOf(L, false);
    if (!profile) return {};
    std::vector<std::pair<std::string, uint64_t>> rows(profile->counts.begin(), profile->counts.end());
    // The map has no defined order, so equal counts are ordered by their text to keep the report
    // repeatable.
    std::sort(rows.begin(), rows.end(), [](const auto& a, const auto& b) {
        return a.second != b.second ? a.second > b.second : a.first < b.first;
    });
    if (rows.size() > limit) rows.resize(limit);
    return rows;
}

}  // namespace fern::host
