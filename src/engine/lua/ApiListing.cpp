/*
 * Lists the script API of a Lua state as text, either as JSON or as annotations for the Lua
 * language server. apiListing() has buildModel() gather the registered classes and enums from
 * StateData and then walk the global tables for the rest; one of two writers turns that model into
 * a string. Class and enum tables must be recorded before the walk, because it skips them by
 * address. Signature and property types stay in ApiType form until a writer resolves them through
 * typeName(), so both formats name a type alike. Names read from hash maps and Lua tables are
 * sorted, which keeps the output independent of hash order.
 */
#include "engine/lua/ApiListing.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/lua/ApiTypes.h"
#include "engine/lua/Registry.h"

namespace fern::lua {

namespace {

// One callable name with its signatures in the order the binding holds them. The order matters:
// writeFunction() makes the first one the main declaration and the others overload annotations.
struct ApiFunction {
    std::string name;
    std::vector<ApiSignature> overloads;
};

struct ApiProperty {
    std::string name;
    ApiType type;
    bool writable = false;
};

// An empty base means the class has none. Metamethods are kept apart from methods because the
// annotation writer turns them into operators, not functions.
struct ApiClass {
    std::string name;
    std::string base;
    bool value = false;
    std::vector<ApiFunction> methods, statics, metas;
    std::vector<ApiProperty> properties, staticProperties;
};

// A global table under its dotted path. Functions are bare names here, since a walk over Lua
// values sees that something is a function but not its signature.
struct ApiTable {
    std::string name;
    std::vector<std::string> functions;
    std::vector<std::pair<std::string, std::string>> fields;  // name, Lua type
};

// The enums are borrowed from StateData, so a model must not outlive the state it was built from;
// classes and tables are copies.
struct ApiModel {
    std::vector<ApiClass> classes;
    std::vector<const EnumInfo*> enums;
    std::vector<ApiTable> tables;
};

// The Lua libraries every state has; listing them would drown what the bindings add.
bool isStandardLibrary(std::string_view name) {
    static const std::set<std::string_view> names = {"_G",  "string", "table",     "math",  "io",  "os",
                                                     "coroutine", "debug", "package", "jit", "ffi"};
    return names.count(name) > 0;
}

// Wrappers recurse into their single inner type and add their mark outside it, so an optional list
// of numbers gives "number[]?" and a list of optional numbers "number?[]". A wrapper without an
// inner type makes at(0) throw.
std::string typeName(const StateData& data, const ApiType& type) {
    switch (type.shape) {
        case ApiType::Shape::Optional:
            return typeName(data, type.inner.at(0)) + "?";
        case ApiType::Shape::List:
            return typeName(data, type.inner.at(0)) + "[]";
        case ApiType::Shape::Map:
            return "table<string, " + typeName(data, type.inner.at(0)) + ">";
        case ApiType::Shape::Plain:
            break;
    }
    // An object type whose class is not registered in this state still gets a usable general name.
    // An unregistered value type falls through to its plain Lua name instead.
    if (type.object) {
        if (const ClassInfo* info = data.classFor(*type.object)) return info->name;
        return "Object";
    }
    if (type.value) {
        if (const ClassInfo* info = data.find(type.value)) return info->name;
    }
    return type.lua;
}

std::vector<ApiFunction> functionsOf(const std::unordered_map<std::string, OverloadSet*>& sets) {
    std::vector<ApiFunction> out;
    for (const auto& [name, set] : sets) {
        ApiFunction fn{name, {}};
        for (const Overload& o : set->overloads) {
            ApiSignature sig;
            // An overload without a describe hook has an unknown signature. Marking it raw keeps
            // it distinct from one that is known to take and return nothing.
            if (o.describe)
                o.describe(sig);
            else
                sig.raw = true;
            fn.overloads.push_back(std::move(sig));
        }
        out.push_back(std::move(fn));
    }
    // The source is an unordered map, so without this sort two runs could list the same functions
    // in a different order.
    std::sort(out.begin(), out.end(), [](const auto& a, const auto& b) { return a.name < b.name; });
    return out;
}

std::vector<ApiProperty> propertiesOf(const std::unordered_map<std::string, Accessor*>& accessors) {
    std::vector<ApiProperty> out;
    for (const auto& [name, a] : accessors) {
        // Starts as "any" and is narrowed only if the accessor describes itself with at least one
        // result; the first result is then the property's type. Having a setter is what makes it
        // writable.
        ApiProperty p{name, apiNamed("any"), a->set != nullptr};
        if (a->describe) {
            ApiSignature sig;
            a->describe(sig);
            if (!sig.results.empty()) p.type = sig.results.front();
        }
        out.push_back(std::move(p));
    }
    std::sort(out.begin(), out.end(), [](const auto& a, const auto& b) { return a.name < b.name; });
    return out;
}

// Global tables that are neither class tables nor enums, with their functions and plain fields; nested
// tables (such as a namespace holding classes and helpers) are walked under their dotted names.
void collectTables(lua_State* L, const std::set<const void*>& skip, const std::string& prefix, int depth,
                   std::set<const void*>& seen, std::vector<ApiTable>& out) {
    // The table to walk is expected on top of the stack. Its absolute index is kept because
    // lua_next and the recursion push more values, which would shift a relative index.
    int table = lua_gettop(L);
    ApiTable entry{prefix, {}, {}};
    std::vector<std::string> nested;
    lua_pushnil(L);
    while (lua_next(L, table)) {
        // Only string keys are read. lua_tostring on a number key would convert it in place and
        // confuse the following lua_next.
        if (lua_type(L, -2) == LUA_TSTRING) {
            std::string key = lua_tostring(L, -2);
            int type = lua_type(L, -1);
            if (type == LUA_TFUNCTION)
                entry.functions.push_back(key);
            else if (type == LUA_TTABLE)
                nested.push_back(key);
            else
                entry.fields.emplace_back(key, lua_typename(L, type));
        }
        // Drops the value but leaves the key, which lua_next needs to find the next entry.
        lua_pop(L, 1);
    }
    std::sort(entry.functions.begin(), entry.functions.end());
    std::sort(entry.fields.begin(), entry.fields.end());
    // The unnamed root and tables without functions or plain fields get no entry of their own, yet
    // the tables nested in them are still walked.
    if (!prefix.empty() && (!entry.functions.empty() || !entry.fields.empty())) out.push_back(std::move(entry));
    // The globals are depth 0, so a table such as "a.b.c.d" at depth 4 is still listed while
    // tables inside it are not.
    if (depth >= 4) return;
    // Besides fixing the output order, this decides which name wins when one table is reachable by
    // several paths: the first one visited.
    std::sort(nested.begin(), nested.end());
    for (const std::string& key : nested) {
        std::string name = prefix.empty() ? key : prefix + "." + key;
        // The library names are only filtered at the top level; a table called "math" inside
        // another one is listed normally.
        if (prefix.empty() && isStandardLibrary(key)) continue;
        lua_getfield(L, table, key.c_str());
        const void* p = lua_topointer(L, -1);
        // Recording the address in seen before descending stops cycles and lists a shared table
        // once. A skipped class or enum table is not entered at all, so its contents are not
        // repeated as plain tables.
        if (!skip.count(p) && seen.insert(p).second) collectTables(L, skip, name, depth + 1, seen, out);
        lua_pop(L, 1);
    }
}

ApiModel buildModel(lua_State* L) {
    StateData& data = StateData::of(L);
    ApiModel model;
    std::set<const void*> skip;
    for (const auto& info : data.classes()) {
        ApiClass c;
        c.name = info->name;
        c.base = info->base ? info->base->name : "";
        c.value = info->kind == ClassKind::Value;
        c.methods = functionsOf(info->methods);
        c.statics = functionsOf(info->statics);
        c.metas = functionsOf(info->metas);
        c.properties = propertiesOf(info->properties);
        c.staticProperties = propertiesOf(info->staticProperties);
        model.classes.push_back(std::move(c));
        // Fetches the class table by its registry reference just to note its address, then pops it
        // so the stack stays level over the loop.
        lua_rawgeti(L, LUA_REGISTRYINDEX, info->tableRef);
        skip.insert(lua_topointer(L, -1));
        lua_pop(L, 1);
    }
    std::sort(model.classes.begin(), model.classes.end(),
              [](const auto& a, const auto& b) { return a.name < b.name; });
    for (const auto& e : data.enums()) model.enums.push_back(e.get());
    std::sort(model.enums.begin(), model.enums.end(), [](auto* a, auto* b) { return a->name < b->name; });
    // Enum tables have to join the skip set before the walk below, or they would turn up a second
    // time as tables of plain number fields.
    for (const EnumInfo* e : model.enums) {
        pushDottedTable(L, e->name);
        skip.insert(lua_topointer(L, -1));
        lua_pop(L, 1);
    }
    std::set<const void*> seen;
    // Puts the globals on top as the starting table for collectTables(), which leaves them there
    // for the pop.
    lua_pushvalue(L, LUA_GLOBALSINDEX);
    collectTables(L, skip, "", 0, seen, model.tables);
    lua_pop(L, 1);
    return model;
}

// ---- JSON ----

nlohmann::json signatureJson(const StateData& data, const ApiSignature& sig) {
    nlohmann::json j = nlohmann::json::object();
    // A raw signature has no "params" or "returns" at all, so a reader can tell unknown from the
    // empty arrays of a function that takes and returns nothing.
    if (sig.raw) {
        j["raw"] = true;
        return j;
    }
    j["params"] = nlohmann::json::array();
    for (const ApiType& t : sig.params) j["params"].push_back(typeName(data, t));
    j["returns"] = nlohmann::json::array();
    for (const ApiType& t : sig.results) j["returns"].push_back(typeName(data, t));
    return j;
}

nlohmann::json functionsJson(const StateData& data, const std::vector<ApiFunction>& fns) {
    nlohmann::json list = nlohmann::json::array();
    for (const ApiFunction& fn : fns) {
        nlohmann::json overloads = nlohmann::json::array();
        for (const ApiSignature& sig : fn.overloads) overloads.push_back(signatureJson(data, sig));
        list.push_back({{"name", fn.name}, {"overloads", overloads}});
    }
    return list;
}

nlohmann::json propertiesJson(const StateData& data, const std::vector<ApiProperty>& props) {
    nlohmann::json list = nlohmann::json::array();
    for (const ApiProperty& p : props)
        list.push_back({{"name", p.name}, {"type", typeName(data, p.type)}, {"writable", p.writable}});
    return list;
}

std::string writeJson(const StateData& data, const ApiModel& model) {
    nlohmann::json root;
    nlohmann::json classes = nlohmann::json::array();
    for (const ApiClass& c : model.classes) {
        nlohmann::json j;
        j["name"] = c.name;
        j["kind"] = c.value ? "value" : "object";
        // The key is left out, not written empty, for a class without a base.
        if (!c.base.empty()) j["base"] = c.base;
        j["methods"] = functionsJson(data, c.methods);
        j["properties"] = propertiesJson(data, c.properties);
        j["staticMethods"] = functionsJson(data, c.statics);
        j["staticProperties"] = propertiesJson(data, c.staticProperties);
        j["metamethods"] = functionsJson(data, c.metas);
        classes.push_back(std::move(j));
    }
    nlohmann::json enums = nlohmann::json::array();
    for (const EnumInfo* e : model.enums) {
        nlohmann::json values = nlohmann::json::array();
        for (const auto& [name, value] : e->values) values.push_back({{"name", name}, {"value", value}});
        enums.push_back({{"name", e->name}, {"values", values}});
    }
    nlohmann::json tables = nlohmann::json::array();
    for (const ApiTable& t : model.tables) {
        nlohmann::json fields = nlohmann::json::array();
        for (const auto& [name, type] : t.fields) fields.push_back({{"name", name}, {"type", type}});
        tables.push_back({{"name", t.name}, {"functions", t.functions}, {"fields", fields}});
    }
    root["classes"] = std::move(classes);
    root["enums"] = std::move(enums);
    root["tables"] = std::move(tables);
    // Indents by one space per level. nlohmann's dump() throws on strings that are not valid
    // UTF-8, so names have to be.
    return root.dump(1) + "\n";
}

// ---- Lua language server annotations ----

// The operators the language server knows, by metamethod.
const char* operatorName(std::string_view meta) {
    static const std::map<std::string_view, const char*> names = {
        {"__add", "add"}, {"__sub", "sub"},   {"__mul", "mul"},       {"__div", "div"}, {"__mod", "mod"},
        {"__pow", "pow"}, {"__unm", "unm"},   {"__concat", "concat"}, {"__len", "len"}};
    auto it = names.find(meta);
    // Null tells the caller to leave the metamethod out, as happens for "__eq" or "__tostring".
    return it == names.end() ? nullptr : it->second;
}

// Joins the results with commas, as in "number, string"; empty when there are none, which
// funType() uses to drop the colon.
std::string returnsText(const StateData& data, const ApiSignature& sig) {
    std::string out;
    for (const ApiType& t : sig.results) out += (out.empty() ? "" : ", ") + typeName(data, t);
    return out;
}

// fun(self: C, arg1: T, ...): R, for the second and later overloads of a name.
std::string funType(const StateData& data, const ApiSignature& sig, const std::string& self) {
    // With self "C", one number parameter and a string result this builds "fun(self: C, arg1:
    // number): string". A raw signature with the same self becomes "fun(self: C, ...): any". Pass
    // an empty self for functions called with a dot.
    std::string out = "fun(";
    bool first = true;
    if (!self.empty()) {
        out += "self: " + self;
        first = false;
    }
    if (sig.raw) {
        out += first ? "..." : ", ...";
    } else {
        for (size_t i = 0; i < sig.params.size(); ++i) {
            out += (first ? "" : ", ") + std::string("arg") + std::to_string(i + 1) + ": " +
                   typeName(data, sig.params[i]);
            first = false;
        }
    }
    out += ")";
    std::string ret = sig.raw ? "any" : returnsText(data, sig);
    if (!ret.empty()) out += ": " + ret;
    return out;
}

// Needs at least one overload, since front() on an empty list is undefined. For a method C:f
// taking a string and an optional number it writes "---@param arg1 string", "---@param arg2?
// number" and "function C:f(arg1, arg2) end".
void writeFunction(std::ostringstream& out, const StateData& data, const std::string& owner, bool method,
                   const ApiFunction& fn) {
    const ApiSignature& sig = fn.overloads.front();
    std::string params;
    if (sig.raw) {
        out << "---@param ... any\n---@return any\n";
        params = "...";
    } else {
        for (size_t i = 0; i < sig.params.size(); ++i) {
            const ApiType& t = sig.params[i];
            std::string name = "arg" + std::to_string(i + 1);
            // The question mark goes on the parameter name, so the inner type is printed;
            // typeName() of the whole type would add a second mark.
            if (t.shape == ApiType::Shape::Optional)
                out << "---@param " << name << "? " << typeName(data, t.inner.at(0)) << "\n";
            else
                out << "---@param " << name << " " << typeName(data, t) << "\n";
            params += (i ? ", " : "") + name;
        }
        for (const ApiType& t : sig.results) out << "---@return " << typeName(data, t) << "\n";
    }
    // The colon in a method declaration implies self, but a fun() type has no such form, so the
    // owner is passed to be spelled out.
    for (size_t i = 1; i < fn.overloads.size(); ++i)
        out << "---@overload " << funType(data, fn.overloads[i], method ? owner : "") << "\n";
    out << "function " << owner << (method ? ":" : ".") << fn.name << "(" << params << ") end\n\n";
}

// Filters names that could not stand after a dot or colon in the generated Lua, such as "2d" or
// "a-b"; the JSON listing keeps them. The casts matter because the cctype functions are undefined
// for negative char values.
bool isIdentifier(std::string_view name) {
    if (name.empty() || std::isdigit(static_cast<unsigned char>(name[0]))) return false;
    return std::all_of(name.begin(), name.end(),
                       [](char c) { return std::isalnum(static_cast<unsigned char>(c)) || c == '_'; });
}

// Declares the tables above a dotted name once ("Game = Game or {}" before "Game.PanelManager = {}").
void declareParents(std::ostringstream& out, std::set<std::string>& declared, const std::string& name) {
    // For "A.B.C" this visits "A" and then "A.B"; the full name is left to the caller. The "or {}"
    // form keeps whatever the parent already holds.
    for (size_t dot = name.find('.'); dot != std::string::npos; dot = name.find('.', dot + 1)) {
        std::string parent = name.substr(0, dot);
        if (declared.insert(parent).second) out << parent << " = " << parent << " or {}\n\n";
    }
}

std::string writeLuaLs(const StateData& data, const ApiModel& model) {
    std::ostringstream out;
    out << "---@meta\n-- The script API of fernhost, listed from its bindings (fernhost --api --format luals).\n\n";
    std::set<std::string> declared;
    for (const ApiClass& c : model.classes) {
        declareParents(out, declared, c.name);
        // Marks the class itself as declared, so that a later "Name.Child" does not write a parent
        // line for it again.
        declared.insert(c.name);
        out << "---@class " << c.name;
        if (!c.base.empty()) out << " : " << c.base;
        out << "\n";
        for (const ApiProperty& p : c.properties)
            if (isIdentifier(p.name))
                out << "---@field " << p.name << " " << typeName(data, p.type) << (p.writable ? "" : " read-only")
                    << "\n";
        for (const ApiProperty& p : c.staticProperties)
            if (isIdentifier(p.name))
                out << "---@field " << p.name << " " << typeName(data, p.type) << " static"
                    << (p.writable ? "" : ", read-only") << "\n";
        for (const ApiFunction& m : c.metas) {
            const char* op = operatorName(m.name);
            if (!op) continue;
            for (const ApiSignature& sig : m.overloads) {
                // An operator annotation needs a known result type, so raw overloads and those
                // without results are passed over.
                if (sig.raw || sig.results.empty()) continue;
                out << "---@operator " << op;
                // The second parameter is the right-hand operand: a "__mul" taking a Vec and a
                // number and returning a Vec gives "---@operator mul(number): Vec". With fewer
                // than two parameters the brackets are omitted.
                if (sig.params.size() >= 2) out << "(" << typeName(data, sig.params[1]) << ")";
                out << ": " << returnsText(data, sig) << "\n";
            }
        }
        out << c.name << " = {}\n\n";
        for (const ApiFunction& fn : c.statics)
            if (isIdentifier(fn.name)) writeFunction(out, data, c.name, false, fn);
        for (const ApiFunction& fn : c.methods)
            if (isIdentifier(fn.name)) writeFunction(out, data, c.name, true, fn);
    }
    for (const EnumInfo* e : model.enums) {
        declareParents(out, declared, e->name);
        declared.insert(e->name);
        out << "---@enum " << e->name << "\n" << e->name << " = {\n";
        for (const auto& [name, value] : e->values) {
            out << "    " << name << " = ";
            // Whole values go through an integer because a double streams with six significant
            // digits by default: 1048576 would come out as 1.04858e+06. The size bound keeps the
            // cast within the range of long long.
            if (value == std::floor(value) && std::fabs(value) < 9.0e15)
                out << static_cast<long long>(value);
            else
                out << value;
            out << ",\n";
        }
        out << "}\n\n";
    }
    for (const ApiTable& t : model.tables) {
        declareParents(out, declared, t.name);
        out << "---@class " << t.name << "\n";
        for (const auto& [name, type] : t.fields)
            if (isIdentifier(name)) out << "---@field " << name << " " << type << "\n";
        // A table may already exist as the parent of a class or enum, for example "Game" after
        // "Game.Panel". Assigning a fresh table then would drop those members, so only a blank
        // line is written to close the annotation block.
        if (declared.insert(t.name).second)
            out << t.name << " = {}\n\n";
        else
            out << "\n";
        // No signature is known for these functions, so each is declared as taking and returning
        // anything.
        for (const std::string& fn : t.functions)
            if (isIdentifier(fn)) out << "---@param ... any\n---@return any\nfunction " << t.name << "." << fn << "(...) end\n\n";
    }
    return out.str();
}

}  // namespace

// Restores the caller's stack height once the model is built, as the writers work from the model
// and StateData without touching the Lua stack. Any format other than Json yields the annotations.
std::string apiListing(lua_State* L, ApiFormat format) {
    int top = lua_gettop(L);
    ApiModel model = buildModel(L);
    lua_settop(L, top);
    const StateData& data = StateData::of(L);
    return format == ApiFormat::Json ? writeJson(data, model) : writeLuaLs(data, model);
}

}  // namespace fern::lua
