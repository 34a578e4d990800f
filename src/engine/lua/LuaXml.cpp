/*
 * Converts between XML text and Lua tables, and offers scripts a small set of functions to search
 * and build such tables. An element is a table with its tag at index 0, attributes under string
 * keys, and child elements and text from index 1 on. Reading goes from pugixml's tree through
 * pushElement(); writing goes through writeValue() and writeTable() into one string. The functions
 * share two upvalues, the module table and the entity codes, so a registered code affects later
 * reads and writes alike. Bad XML is reported as nil plus a message, not as a Lua error.
 */
#include "engine/lua/LuaXml.h"

#include <algorithm>
#include <fstream>
#include <iterator>
#include <pugixml.hpp>
#include <string>
#include <utility>
#include <vector>

namespace {

// Bounds the C++ recursion of reading, writing and searching. Depth starts at 0 and the tests use
// >, so 201 levels pass and the next one fails.
constexpr int kMaxDepth = 200;

// Upvalue 1 of every function: the module table (the elements' metatable). Upvalue 2: the entity codes, an
// array of {decoded, encoded} pairs, the five standard ones first.
int moduleIndex() {
    return lua_upvalueindex(1);
}
int codesIndex() {
    return lua_upvalueindex(2);
}

std::vector<std::pair<std::string, std::string>> readCodes(lua_State* L) {
    std::vector<std::pair<std::string, std::string>> codes;
    int n = static_cast<int>(lua_objlen(L, codesIndex()));
    for (int i = 1; i <= n; ++i) {
        lua_rawgeti(L, codesIndex(), i);
        lua_rawgeti(L, -1, 1);
        lua_rawgeti(L, -2, 2);
        codes.emplace_back(lua_tostring(L, -2), lua_tostring(L, -1));
        lua_pop(L, 3);
    }
    return codes;
}

void replaceAll(std::string& text, const std::string& from, const std::string& to) {
    // An empty search text would match at every position and the loop would never end.
    if (from.empty()) return;
    // The search resumes behind the inserted text. In "a&b" the "&" at 1 becomes "&amp;" and the
    // search goes on at 6, so the new "&" is not replaced again.
    for (size_t at = text.find(from); at != std::string::npos; at = text.find(from, at + to.size()))
        text.replace(at, from.size(), to);
}

using Codes = std::vector<std::pair<std::string, std::string>>;

// pugixml decodes the five standard entities and numeric references; registered ones are decoded here.
std::string decodeCustom(const char* raw, const Codes& codes) {
    std::string text = raw;
    // Index 5 is the first registered pair, because luaopen_LuaXML_lib stores the five standard
    // ones ahead of it.
    for (size_t i = 5; i < codes.size(); ++i)
        replaceAll(text, codes[i].second, codes[i].first);
    return text;
}

// "&" first, so that encoded text is never encoded twice.
std::string encode(std::string text, const Codes& codes) {
    for (const auto& [decoded, encoded] : codes)
        replaceAll(text, decoded, encoded);
    return text;
}

void setElementMeta(lua_State* L, int index) {
    lua_pushvalue(L, moduleIndex());
    // Pushing the metatable moves a relative index down by one: -1 has become -2.
    lua_setmetatable(L, index < 0 ? index - 1 : index);
}

// Leaves one table on the stack on success; on failure the half-built tables stay there for
// evalText() to clear. For example, <a x="1">hi<b/></a> gives a table with "a" at 0, "1" under x,
// "hi" at 1 and the table for b at 2.
bool pushElement(lua_State* L, const pugi::xml_node& node, const Codes& codes, int depth) {
    if (depth > kMaxDepth || !lua_checkstack(L, 4)) return false;
    lua_newtable(L);
    lua_pushstring(L, node.name());
    // Index 0 keeps the tag out of the length, so lua_objlen counts just the children.
    lua_rawseti(L, -2, 0);
    for (const pugi::xml_attribute& attribute : node.attributes()) {
        lua_pushstring(L, attribute.name());
        std::string value = decodeCustom(attribute.value(), codes);
        lua_pushlstring(L, value.data(), value.size());
        lua_rawset(L, -3);
    }
    int n = 0;
    for (const pugi::xml_node& child : node.children()) {
        if (child.type() == pugi::node_element) {
            if (!pushElement(L, child, codes, depth + 1)) return false;
        } else if (child.type() == pugi::node_pcdata || child.type() == pugi::node_cdata) {
            // CDATA is literal text, so an entity code inside it stays as written.
            std::string text = child.type() == pugi::node_cdata ? std::string(child.value())
                                                                : decodeCustom(child.value(), codes);
            // Skipped before n is raised, so the child indices stay without gaps.
            if (text.empty()) continue;
            lua_pushlstring(L, text.data(), text.size());
        } else {
            continue;
        }
        lua_rawseti(L, -2, ++n);
    }
    setElementMeta(L, -1);
    return true;
}

int evalText(lua_State* L, const char* text, size_t size) {
    pugi::xml_document document;
    pugi::xml_parse_result result =
        document.load_buffer(text, size, pugi::parse_default | pugi::parse_trim_pcdata, pugi::encoding_utf8);
    if (!result) {
        lua_pushnil(L);
        lua_pushfstring(L, "xml parse error at offset %d: %s", static_cast<int>(result.offset),
                        result.description());
        return 2;
    }
    pugi::xml_node root = document.document_element();
    if (!root) {
        lua_pushnil(L);
        lua_pushliteral(L, "xml parse error: no element");
        return 2;
    }
    // Remembered so that the tables left by a failed pushElement() can be dropped at whatever
    // depth it stopped.
    int top = lua_gettop(L);
    if (!pushElement(L, root, readCodes(L), 0)) {
        lua_settop(L, top);
        lua_pushnil(L);
        lua_pushliteral(L, "xml parse error: elements nested too deeply");
        return 2;
    }
    return 1;
}

int xmlEval(lua_State* L) {
    // The type is tested exactly, because lua_tolstring would also accept a number and convert it.
    if (lua_type(L, 1) != LUA_TSTRING) {
        lua_pushnil(L);
        lua_pushfstring(L, "xml.eval expects a string, got %s", luaL_typename(L, 1));
        return 2;
    }
    size_t size = 0;
    const char* text = lua_tolstring(L, 1, &size);
    return evalText(L, text, size);
}

int xmlLoad(lua_State* L) {
    const char* path = lua_tostring(L, 1);
    if (!path) {
        lua_pushnil(L);
        lua_pushfstring(L, "xml.load expects a file name, got %s", luaL_typename(L, 1));
        return 2;
    }
    std::string bytes;
    {
        std::ifstream in(path, std::ios::binary);
        if (!in) {
            lua_pushnil(L);
            lua_pushfstring(L, "cannot open %s", path);
            return 2;
        }
        // The bytes are copied out and the file is closed at the end of this block, before parsing
        // starts.
        bytes.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }
    return evalText(L, bytes.data(), bytes.size());
}

bool writeValue(lua_State* L, int index, int indent, const char* tagName, const Codes& codes,
                std::string& out, int depth);

// Written without calling into Lua, so no script error can jump over this module's C++ frames.
std::string valueText(lua_State* L, int index) {
    switch (lua_type(L, index)) {
        case LUA_TSTRING: {
            size_t size = 0;
            const char* text = lua_tolstring(L, index, &size);
            return std::string(text, size);
        }
        case LUA_TNUMBER: {
            // lua_tostring turns a number into a string in place, so it works on a copy and the
            // caller's value stays a number.
            lua_pushvalue(L, index);
            std::string text = lua_tostring(L, -1);
            lua_pop(L, 1);
            return text;
        }
        case LUA_TBOOLEAN:
            return lua_toboolean(L, index) ? "true" : "false";
        default:
            return luaL_typename(L, index);
    }
}

// One element, in the published module's layout: two spaces per indent level, one element per line.
bool writeTable(lua_State* L, int t, int indent, const char* tagName, const Codes& codes, std::string& out,
                int depth) {
    // The depth test also ends the walk through a table that contains itself.
    if (depth > kMaxDepth || !lua_checkstack(L, 8)) return false;
    std::string pad(static_cast<size_t>(indent) * 2, ' ');
    lua_rawgeti(L, t, 0);
    // The element's own tag wins, then the key it was found under, then "table". So {5} stored
    // under "item" is written as <item>5</item>.
    std::string tag = lua_isstring(L, -1) ? lua_tostring(L, -1) : tagName ? tagName : "table";
    lua_pop(L, 1);

    std::vector<std::string> keys;
    lua_pushnil(L);
    while (lua_next(L, t)) {
        if (lua_type(L, -2) == LUA_TSTRING) keys.emplace_back(lua_tostring(L, -2));
        lua_pop(L, 1);
    }
    // lua_next gives no fixed order; sorting makes the same table produce the same text.
    std::sort(keys.begin(), keys.end());

    std::string head = pad + "<" + tag;
    // Tables under string keys are collected apart, since attributes that sort after them must
    // still go into the opening tag.
    std::string nested;
    for (const std::string& key : keys) {
        lua_getfield(L, t, key.c_str());
        if (lua_istable(L, -1)) {
            if (!writeTable(L, lua_gettop(L), indent + 1, key.c_str(), codes, nested, depth + 1))
                return false;
        } else if (!lua_isfunction(L, -1)) {
            head += " " + key + "=\"" + encode(valueText(L, -1), codes) + "\"";
        }
        lua_pop(L, 1);
    }

    int n = static_cast<int>(lua_objlen(L, t));
    if (n == 0 && nested.empty()) {
        out += head + " />\n";
        return true;
    }
    lua_rawgeti(L, t, 1);
    // A lone text child is written on the same line as its tags; anything more gets a line per
    // child.
    bool singleText = n == 1 && !lua_istable(L, -1) && nested.empty();
    if (singleText) {
        out += head + ">" + encode(valueText(L, -1), codes) + "</" + tag + ">\n";
        lua_pop(L, 1);
        return true;
    }
    lua_pop(L, 1);
    out += head + ">\n";
    for (int i = 1; i <= n; ++i) {
        lua_rawgeti(L, t, i);
        if (lua_istable(L, -1)) {
            if (!writeTable(L, lua_gettop(L), indent + 1, nullptr, codes, out, depth + 1)) return false;
        } else {
            out += pad + "  " + encode(valueText(L, -1), codes) + "\n";
        }
        lua_pop(L, 1);
    }
    // Children from the array part come first, then the tables found under string keys.
    out += nested + pad + "</" + tag + ">\n";
    return true;
}

bool writeValue(lua_State* L, int index, int indent, const char* tagName, const Codes& codes,
                std::string& out, int depth) {
    if (lua_istable(L, index)) return writeTable(L, index, indent, tagName, codes, out, depth);
    std::string pad(static_cast<size_t>(indent) * 2, ' ');
    // A bare value without a tag is named after its type: 5 becomes <number>5</number>.
    std::string tag = tagName ? tagName : luaL_typename(L, index);
    out += pad + "<" + tag + ">" + encode(valueText(L, index), codes) + "</" + tag + ">\n";
    return true;
}

int xmlStr(lua_State* L) {
    if (lua_isnoneornil(L, 1)) return 0;
    int indent = lua_isnumber(L, 2) ? static_cast<int>(lua_tointeger(L, 2)) : 0;
    // A negative indent would turn into a huge size_t when the padding is built.
    indent = std::clamp(indent, 0, 1000);
    const char* tag = lua_isstring(L, 3) ? lua_tostring(L, 3) : nullptr;
    bool ok = false;
    {
        std::string out;
        ok = writeValue(L, 1, indent, tag, readCodes(L), out, 0);
        if (ok) lua_pushlstring(L, out.data(), out.size());
    }
    // Raised outside the block above, so the strings and codes are already destroyed when
    // luaL_error jumps out.
    if (!ok) return luaL_error(L, "xml.str: tables nested too deeply (or a table contains itself)");
    return 1;
}

// Depth-first, the element itself first.
bool findIn(lua_State* L, int t, int depth) {
    if (depth > kMaxDepth || !lua_checkstack(L, 6)) return false;
    bool tagMatches = true;
    if (!lua_isnoneornil(L, 2)) {
        lua_rawgeti(L, t, 0);
        tagMatches = lua_type(L, -1) == LUA_TSTRING && lua_isstring(L, 2) &&
                     std::string(lua_tostring(L, -1)) == lua_tostring(L, 2);
        lua_pop(L, 1);
    }
    if (tagMatches && !lua_isnoneornil(L, 3)) {
        lua_pushvalue(L, 3);
        // A raw read skips the metatable, whose __index would otherwise make method names such as
        // "find" look like attributes.
        lua_rawget(L, t);
        if (lua_isnil(L, -1)) {
            tagMatches = false;
        } else if (!lua_isnoneornil(L, 4)) {
            // Numbers are compared as text, so an attribute set to the number 5 matches "5".
            tagMatches = lua_isstring(L, -1) && lua_isstring(L, 4) &&
                         std::string(lua_tostring(L, -1)) == lua_tostring(L, 4);
        }
        lua_pop(L, 1);
    }
    if (tagMatches) {
        lua_pushvalue(L, t);
        return true;
    }
    int n = static_cast<int>(lua_objlen(L, t));
    for (int i = 1; i <= n; ++i) {
        lua_rawgeti(L, t, i);
        if (lua_istable(L, -1) && findIn(L, lua_gettop(L), depth + 1)) {
            // Drops the child that was searched, so each level hands up just the match.
            lua_remove(L, -2);
            return true;
        }
        lua_pop(L, 1);
    }
    return false;
}

int xmlFind(lua_State* L) {
    // Fills missing arguments with nil. Without it, values pushed by findIn() would land at
    // indices 2 to 4 and be read as arguments.
    lua_settop(L, 4);
    if (!lua_istable(L, 1) || !findIn(L, 1, 0)) lua_pushnil(L);
    return 1;
}

int xmlTag(lua_State* L) {
    if (!lua_istable(L, 1)) return 0;
    if (!lua_isnoneornil(L, 2)) {
        lua_pushvalue(L, 2);
        lua_rawseti(L, 1, 0);
    }
    lua_rawgeti(L, 1, 0);
    return 1;
}

int xmlNew(lua_State* L) {
    if (lua_istable(L, 1)) {
        // A table passed in becomes the element itself, not a copy of it.
        lua_settop(L, 1);
        setElementMeta(L, 1);
        return 1;
    }
    lua_newtable(L);
    if (!lua_isnoneornil(L, 1)) {
        lua_pushvalue(L, 1);
        lua_rawseti(L, -2, 0);
    }
    setElementMeta(L, -1);
    return 1;
}

int xmlAppend(lua_State* L) {
    if (!lua_istable(L, 1)) return 0;
    lua_newtable(L);
    if (!lua_isnoneornil(L, 2)) {
        lua_pushvalue(L, 2);
        lua_rawseti(L, -2, 0);
    }
    setElementMeta(L, -1);
    // lua_rawseti takes one reference off the stack; the other is returned, so the caller can fill
    // the new child.
    lua_pushvalue(L, -1);
    lua_rawseti(L, 1, static_cast<int>(lua_objlen(L, 1)) + 1);
    return 1;
}

int xmlRegisterCode(lua_State* L) {
    if (lua_type(L, 1) != LUA_TSTRING || lua_type(L, 2) != LUA_TSTRING || lua_objlen(L, 1) == 0 ||
        lua_objlen(L, 2) == 0)
        return luaL_error(L, "xml.registerCode expects two non-empty strings (decoded, encoded)");
    int n = static_cast<int>(lua_objlen(L, codesIndex()));
    for (int i = 1; i <= n; ++i) {
        lua_rawgeti(L, codesIndex(), i);
        lua_rawgeti(L, -1, 1);
        bool same = lua_equal(L, -1, 1);
        lua_pop(L, 1);
        if (same) {
            // A known decoded text gets its new encoding in the existing pair, which keeps its
            // place in the order.
            lua_pushvalue(L, 2);
            lua_rawseti(L, -2, 2);
            return 0;
        }
        lua_pop(L, 1);
    }
    lua_createtable(L, 2, 0);
    lua_pushvalue(L, 1);
    lua_rawseti(L, -2, 1);
    lua_pushvalue(L, 2);
    lua_rawseti(L, -2, 2);
    lua_rawseti(L, codesIndex(), n + 1);
    return 0;
}

}  // namespace

extern "C" int luaopen_LuaXML_lib(lua_State* L) {
    lua_newtable(L);  // the module, also the elements' metatable
    int module = lua_gettop(L);
    lua_newtable(L);  // entity codes
    int codes = lua_gettop(L);
    const char* standard[][2] = {
        {"&", "&amp;"}, {"<", "&lt;"}, {">", "&gt;"}, {"\"", "&quot;"}, {"'", "&apos;"}};
    // These must fill places 1 to 5: decodeCustom() skips that many, and encode() needs "&" first.
    for (int i = 0; i < 5; ++i) {
        lua_createtable(L, 2, 0);
        lua_pushstring(L, standard[i][0]);
        lua_rawseti(L, -2, 1);
        lua_pushstring(L, standard[i][1]);
        lua_rawseti(L, -2, 2);
        lua_rawseti(L, codes, i + 1);
    }
    const std::pair<const char*, lua_CFunction> functions[] = {
        {"eval", xmlEval}, {"load", xmlLoad}, {"str", xmlStr},       {"find", xmlFind},
        {"tag", xmlTag},   {"new", xmlNew},   {"append", xmlAppend}, {"registerCode", xmlRegisterCode},
    };
    for (const auto& [name, fn] : functions) {
        lua_pushvalue(L, module);
        lua_pushvalue(L, codes);
        lua_pushcclosure(L, fn, 2);
        lua_setfield(L, module, name);
    }
    // Lets scripts call the functions as methods on an element, such as element:find("b").
    lua_pushvalue(L, module);
    lua_setfield(L, module, "__index");
    // With str as __tostring, tostring(element) gives its XML.
    lua_getfield(L, module, "str");
    lua_setfield(L, module, "__tostring");
    // Removes the codes table, which leaves the module on top as the return value.
    lua_pop(L, 1);
    lua_pushvalue(L, module);
    lua_setglobal(L, "xml");
    return 1;
}
