// AMF3 encoding and decoding of a realistic game save (a few hundred nested objects with strings, numbers
// and arrays) next to lua-cjson on the same table, all called from Lua the way scripts call them. The goal
// is AMF3 faster than cjson in each direction.
#include <benchmark/benchmark.h>

#include "engine/lua/LuaState.h"
#include "host/HostBindings.h"

namespace {

// Running this script leaves the globals that the benchmarks look up by name: the two encoded
// forms and four functions without arguments. Both texts are encoded once here, so the decode
// functions time decoding alone. Every field is computed from the loop index, so each run gets the
// same table. For i = 8 the name index is 8 % 8 + 1 = 1, giving 'Archer 8', and the first skill id
// is 1000 + 80 + 1 = 1081.
const char* kSave = R"(
    cjson = require 'cjson'
    local names = {'Archer', 'Knight', 'Mage', 'Rogue', 'Cleric', 'Paladin', 'Druid', 'Monk'}
    local heroes = {}
    for i = 1, 120 do
        local skills = {}
        for s = 1, 4 do skills[s] = {id = 1000 + i * 10 + s, level = (i + s) % 9 + 1, cooldown = s * 1.5} end
        heroes[i] = {
            id = 50000 + i, name = names[i % #names + 1] .. ' ' .. i, level = i % 60 + 1,
            exp = i * 1234.5, star = i % 6, locked = i % 7 == 0,
            stats = {hp = 1000 + i * 37, atk = 120 + i * 3, def = 80 + i * 2, spd = 0.75 + i / 1000},
            skills = skills, equipment = {i * 3, i * 3 + 1, i * 3 + 2, 0, 0, 0},
        }
    end
    local items = {}
    for i = 1, 200 do items[i] = {id = 200000 + i, count = i * 7 % 999, kind = 'item_' .. (i % 25)} end
    local mails = {}
    for i = 1, 40 do
        mails[i] = {title = 'Reward ' .. i, body = string.rep('Thank you for playing. ', 3), read = i % 2 == 0,
                    attachments = {{id = 1, count = 100}, {id = 2, count = i}}}
    end
    save = {
        player = {uid = 987654321, name = 'Commander', level = 57, vip = 8, gold = 1234567, gems = 4321,
                  guild = 'Iron Wolves', lastLogin = 1700000000123},
        heroes = heroes, items = items, mails = mails,
        settings = {music = 0.8, sound = 1, language = 'en', notifications = true},
    }
    amf3Bytes = Amf3.amf3_encode.Encode(save)
    jsonText = cjson.encode(save)
    amf3Encode = function() return Amf3.amf3_encode.Encode(save) end
    amf3Decode = function() return Amf3.amf3_decode.Decode(amf3Bytes) end
    jsonEncode = function() return cjson.encode(save) end
    jsonDecode = function() return cjson.decode(jsonText) end
)";

class Save {
public:
    Save() {
        // The binding has to come before the script, which already calls Amf3.amf3_encode.Encode
        // while it loads.
        fern::host::bindAmf3(lua_.get());
        lua_.doString(kSave, "=bench");
    }
    // Both names are Lua globals set by the script: function is what gets timed, sizeOf is the
    // encoded string whose length is reported as "bytes". The decode benchmarks thus report the
    // size of their input, the encode ones that of their output.
    void run(benchmark::State& state, const char* function, const char* sizeOf) {
        lua_State* L = lua_.get();
        lua_getglobal(L, sizeOf);
        state.counters["bytes"] = static_cast<double>(lua_objlen(L, -1));
        lua_pop(L, 1);
        lua_getglobal(L, function);
        // luaL_ref pops the function and keeps it in the registry, so the loop fetches it by
        // integer and pays for no global name lookup.
        int ref = luaL_ref(L, LUA_REGISTRYINDEX);
        for (auto _ : state) {
            lua_rawgeti(L, LUA_REGISTRYINDEX, ref);
            lua_call(L, 0, 1);
            // Popping the one result keeps the stack level over any number of iterations. The
            // result is then garbage, and collection that Lua does during the loop counts towards
            // the time.
            lua_pop(L, 1);
        }
        luaL_unref(L, LUA_REGISTRYINDEX, ref);
        lua_gc(L, LUA_GCCOLLECT, 0);
    }

private:
    fern::lua::LuaState lua_;
};

// The temporary lives until run returns, so each run has a Lua state of its own, and building the
// save stays outside the timed loop.
void BM_Amf3Encode(benchmark::State& state) {
    Save().run(state, "amf3Encode", "amf3Bytes");
}
void BM_CjsonEncode(benchmark::State& state) {
    Save().run(state, "jsonEncode", "jsonText");
}
void BM_Amf3Decode(benchmark::State& state) {
    Save().run(state, "amf3Decode", "amf3Bytes");
}
void BM_CjsonDecode(benchmark::State& state) {
    Save().run(state, "jsonDecode", "jsonText");
}

BENCHMARK(BM_Amf3Encode)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_CjsonEncode)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_Amf3Decode)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_CjsonDecode)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
