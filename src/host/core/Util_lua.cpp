/*
 * Registers the host's utility classes with a Lua state, so that scripts can use them under their
 * class names. bindUtilities is the only function visible outside; it runs one bind step per
 * group, and each step lists properties and functions on a lua::Class for component types or a
 * lua::StaticClass for the others. Typed functions and lambdas leave the conversion of arguments
 * and results to the binding layer, while those taking a lua_State work on the state directly, the
 * logging ones through luaText. Calendar times cross between the two sides as tables, converted by
 * dateTable and dateFrom.
 */
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "engine/core/ComponentRegistry.h"
#include "engine/core/RectTransform.h"
#include "engine/core/Transform.h"
#include "engine/lua/Class.h"
#include "host/HostBindings.h"
#include "host/core/DataManager.h"
#include "host/core/GFunc.h"
#include "host/core/LogUitl.h"
#include "host/core/RTBase.h"
#include "host/core/TBase.h"
#include "host/core/Util.h"

namespace fern::host {

namespace {

using Game::DateTime;
using Game::LogUitl;
using Game::Util;

// The text Lua's tostring gives for the value at `index`.
std::string luaText(lua_State* L, int index) {
    // The global is looked up on each call, so a script's own tostring is honoured, as are
    // __tostring metamethods through the standard one.
    lua_getglobal(L, "tostring");
    // tostring already lies on the stack here, so index must be an absolute position; a negative
    // one would be counted from that function instead of from the caller's top.
    lua_pushvalue(L, index);
    lua_call(L, 1, 1);
    size_t size = 0;
    // The explicit size keeps text with embedded zero bytes whole. A null result, when a replaced
    // tostring returns neither string nor number, becomes the empty string.
    const char* text = lua_tolstring(L, -1, &size);
    std::string out = text ? std::string(text, size) : std::string();
    // The copy in out has to be made before this pop, because Lua may collect the string once it
    // has left the stack.
    lua_pop(L, 1);
    return out;
}

// Log(str), Log(str, x...), Log(b) and Log(obj): chosen by the Lua types, as the overloads do in C#.
void scriptLog(lua_State* L) {
    const int count = lua_gettop(L);
    // lua_type tests the exact type. lua_isstring would also accept numbers, and Log(5) would then
    // be treated as a format string instead of going to LogObject.
    if (count >= 1 && lua_type(L, 1) == LUA_TSTRING) {
        std::vector<std::string> args;
        for (int i = 2; i <= count; ++i)
            args.push_back(luaText(L, i));
        // luaText leaves the stack as it found it, so count and the positions read in the loop are
        // still valid here.
        LogUitl::Log(luaText(L, 1), args);
    } else if (count >= 1 && lua_type(L, 1) == LUA_TBOOLEAN) {
        LogUitl::Log(lua_toboolean(L, 1) != 0);
    } else {
        LogUitl::LogObject(count >= 1 ? luaText(L, 1) : "nil");
    }
}

std::map<std::string, int64_t> dateTable(const DateTime& t) {
    return {{"year", t.year},     {"month", t.month},   {"day", t.day},    {"hour", t.hour},
            {"minute", t.minute}, {"second", t.second}, {"ticks", t.ticks}};
}

// Keys missing from the table leave the field at the default of DateTime, and unknown keys are
// ignored. ticks is not read: the conversion to Unix time that uses this result works in whole
// seconds.
DateTime dateFrom(const std::map<std::string, int64_t>& table) {
    DateTime t;
    // The lambda is generic in the field so that each int64_t from the table is narrowed to
    // whatever type the field has.
    auto read = [&](const char* key, auto& field) {
        if (auto it = table.find(key); it != table.end())
            field = static_cast<std::remove_reference_t<decltype(field)>>(it->second);
    };
    read("year", t.year);
    read("month", t.month);
    read("day", t.day);
    read("hour", t.hour);
    read("minute", t.minute);
    read("second", t.second);
    return t;
}

void bindDataManager(lua_State* L) {
    // The component registry and the Lua class get the same name, so the two strings must be
    // changed together.
    ComponentRegistry::add<Game::DataManager>("Game.DataManager");
    lua::Class<Game::DataManager>(L, "Game.DataManager")
        .base<Component>()
        .staticProperty("Instance", [] { return Game::DataManager::Instance(); })
        .staticProperty(
            "DataKey", [] { return Game::DataManager::DataKey; },
            [](std::string key) { Game::DataManager::DataKey = std::move(key); })
        .method("SetIntData", &Game::DataManager::SetIntData)
        .method("SetStringData", &Game::DataManager::SetStringData)
        .method("IntValue", &Game::DataManager::IntValue)
        .method("StringValue", &Game::DataManager::StringValue)
        .method("Clean", &Game::DataManager::Clean)
        .method("Save", &Game::DataManager::Save);
}

void bindLogUitl(lua_State* L) {
    // The two properties read and write the static members themselves, so a script that sets
    // s_logEnable or index changes it for the host code as well.
    lua::StaticClass<LogUitl>(L, "Game.LogUitl")
        .property(
            "s_logEnable", [] { return LogUitl::s_logEnable; }, [](bool on) { LogUitl::s_logEnable = on; })
        .property(
            "index", [] { return LogUitl::index; }, [](int32_t i) { LogUitl::index = i; })
        .function("Log", scriptLog)
        .function("LogWarning", [](lua_State* L) { LogUitl::LogWarning(luaText(L, 1)); })
        .function("LogError", [](lua_State* L) { LogUitl::LogError(luaText(L, 1)); })
        .function("D", [](lua_State* L) { LogUitl::D(luaText(L, 1)); })
        .function("W", [](lua_State* L) { LogUitl::W(luaText(L, 1)); })
        .function("E", [](lua_State* L) { LogUitl::E(luaText(L, 1)); });
}

void bindBases(lua_State* L) {
    // T and RT are given a getter only; scripts can read them but not assign them.
    lua::Class<TBase>(L, "TBase").base<Component>().property("T", [](TBase& self) { return self.T(); });
    lua::Class<RTBase>(L, "RTBase").base<Component>().property("RT", [](RTBase& self) { return self.RT(); });
}

void bindUtil(lua_State* L) {
    // Functions with a single signature are registered by pointer. Lambdas fix the parameter types
    // where a name has several forms, as with SetLayerInChildren, registered once for a layer
    // number and once for a layer name.
    lua::StaticClass<Util>(L, "Game.Util")
        .function("CompareAppVersion", &Util::CompareAppVersion)
        .function("GCCollect",
                  [](lua_State* L) {
                      // The script side's collector stands for the managed one.
                      lua_gc(L, LUA_GCCOLLECT, 0);
                      // Two full cycles are needed: the first runs the finalizers of unreachable
                      // objects, and the memory of those objects is released only in a later one.
                      lua_gc(L, LUA_GCCOLLECT, 0);
                      Util::GCCollect();
                      // Collecting again after the host's own step picks up script values which
                      // that step may have let go of.
                      lua_gc(L, LUA_GCCOLLECT, 0);
                      lua_gc(L, LUA_GCCOLLECT, 0);
                  })
        .function("timeString", &Util::timeString)
        .function("SetLayerInChildren", [](Transform* t, int layer) { Util::SetLayerInChildren(t, layer); })
        .function("SetLayerInChildren",
                  [](Transform* t, const std::string& name) { Util::SetLayerInChildren(t, name); })
        .function("GetWithoutClone", &Util::GetWithoutClone)
        .function("LookRotation", &Util::LookRotation)
        .function("SearchTransform",
                  [](Transform* tr, std::string name) { return Util::SearchTransform(tr, name); })
        .function("SearchTransform1",
                  [](Transform* tr, std::string name) { return Util::SearchTransform1(tr, name); })
        .function("RemoveChilds", &Util::RemoveChilds)
        .function("GetRoute", [](Transform* t, std::string splitter) { return Util::GetRoute(t, splitter); })
        .function("PlayFullScreenMovie", &Util::PlayFullScreenMovie)
        .function("Ftoi", &Util::Ftoi)
        .function("FloatToString", &Util::FloatToString)
        .function("StringToFloat", &Util::StringToFloat)
        .function("Vector2ToString", &Util::Vector2ToString)
        .function("Vector3ToString", &Util::Vector3ToString)
        .function("QuaternionToString", &Util::QuaternionToString)
        .function("StringToVector2", &Util::StringToVector2)
        .function("StringToVector3", &Util::StringToVector3)
        .function("StringToQuaternion", &Util::StringToQuaternion)
        .function("Vector3ToColor", &Util::Vector3ToColor)
        .function("SplitCsvLine", [](std::string line) { return Util::SplitCsvLine(line); })
        .function("DateTimeToUnixTime",
                  [](std::map<std::string, int64_t> t) { return Util::DateTimeToUnixTime(dateFrom(t)); })
        .function("UnixTimeToDateTime",
                  [](int64_t time) -> std::optional<std::map<std::string, int64_t>> {
                      auto t = Util::UnixTimeToDateTime(time);
                      // An out-of-range time has no table, so the empty optional is handed on
                      // instead of a table of default fields.
                      if (!t) return std::nullopt;
                      return dateTable(*t);
                  })
        .function("UnixTime", &Util::UnixTime)
        .function("GizmosDrawString", [](Vector3 point, std::string str, float scale) {
            Util::GizmosDrawString(point, str, scale);
        });
}

void bindGFunc(lua_State* L) {
    lua::StaticClass<GFunc>(L, "GFunc")
        .function("StringColor", [](std::string s, Color c) { return GFunc::StringColor(s, c); })
        .function("StringColor",
                  [](std::string s, int r, int g, int b, int a) {
                      // Clamps before narrowing: 300 becomes 255 and -5 becomes 0, where a bare
                      // cast would wrap 300 to 44.
                      auto byte = [](int v) { return static_cast<uint8_t>(v < 0 ? 0 : v > 255 ? 255 : v); };
                      return GFunc::StringColor(s, byte(r), byte(g), byte(b), byte(a));
                  })
        .function("StringSize", &GFunc::StringSize)
        // The registered name of the class, which AddComponent and GetComponent take.
        .function("GetType", [](std::string name) -> std::optional<std::string> {
            const ComponentType* type = GFunc::GetType(name);
            // An unknown class name yields an empty optional, so the null pointer is never
            // dereferenced for its name.
            if (!type) return std::nullopt;
            return type->name();
        });
}

}  // namespace

// The bind functions above have internal linkage, so a new group takes effect only once it is
// called from here.
void bindUtilities(lua_State* L) {
    bindDataManager(L);
    bindLogUitl(L);
    bindBases(L);
    bindUtil(L);
    bindGFunc(L);
}

}  // namespace fern::host
