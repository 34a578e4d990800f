/*
 * Binds a small class and an enum into a Lua state and compares the API listing made from that
 * state with the expected text and JSON. The fixture binds them anew before each test, choosing
 * signatures that cover optional, list, multiple and raw values. The listing also holds whatever
 * else the state binds, so the tests first cut out or look up their own entries. A last test fills
 * global tables from a script and checks how those are listed.
 */
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include <optional>
#include <string>
#include <vector>

#include "engine/lua/ApiListing.h"
#include "engine/lua/Class.h"
#include "support/LuaChunks.h"

namespace fern::lua::test {
namespace {

class Lamp : public Object {
public:
    FERN_OBJECT(Lamp, Object)
    float brightness() const { return brightness_; }
    void setBrightness(float b) { brightness_ = b; }
    bool lit() const { return brightness_ > 0; }

private:
    float brightness_ = 0;
};

enum class Shade { Warm = 1, Cold = 2 };

class ApiListingTest : public LuaTest {
protected:
    void SetUp() override {
        // The listing derives its types from these C++ signatures: float becomes number, int
        // becomes integer, an optional gets a question mark, a vector becomes a list and a tuple
        // becomes several returns. The object itself is not counted as a parameter. A getter
        // without a setter is listed as read-only, and a function taking the bare lua_State tells
        // nothing about its parameters, so it is listed as raw.
        Class<Lamp>(L, "Shop.Lamp")
            .constructor<>()
            .property("brightness", &Lamp::brightness, &Lamp::setBrightness)
            .property("lit", &Lamp::lit)
            .method("Dim", [](Lamp& l, float by) { l.setBrightness(l.brightness() - by); })
            .method("Dim", [](Lamp& l) { l.setBrightness(0); })
            .method("Label", [](const Lamp&, std::optional<std::string> prefix, const std::vector<int>&) {
                return std::tuple<std::string, bool>(prefix.value_or(""), true);
            })
            .method("Twin", [](const Lamp&, Lamp* other) { return other; })
            .staticProperty("count", [] { return 3; })
            .staticMethod("Raw", [](lua_State*) { return 0; });
        Enum(L, "Shop.Shade").value("Warm", Shade::Warm).value("Cold", Shade::Cold);
    }

    // The listing of the Shop classes and enum only: the state also holds what every state binds.
    std::string shopLines(ApiFormat format) {
        std::string all = apiListing(L, format);
        size_t from = all.find("Shop = Shop or {}");
        size_t to = all.find("}\n\n", all.find("Shop.Shade = {"));
        // These are EXPECT checks because ASSERT cannot be used in a function that returns a
        // value. If a mark is missing, the whole listing is returned and the comparison fails with
        // all the text on view.
        EXPECT_NE(from, std::string::npos) << all;
        EXPECT_NE(to, std::string::npos) << all;
        return from == std::string::npos || to == std::string::npos ? all : all.substr(from, to + 3 - from);
    }
};

TEST_F(ApiListingTest, LanguageServerAnnotationsOfASmallClass) {
    // Of the two Dim overloads, the first bound becomes the function and the second an overload
    // line. Parameter names are unknown to the binding, so they are numbered.
    EXPECT_EQ(shopLines(ApiFormat::LuaLs), R"(Shop = Shop or {}

---@class Shop.Lamp : Object
---@field brightness number
---@field lit boolean read-only
---@field count integer static, read-only
Shop.Lamp = {}

---@param ... any
---@return any
function Shop.Lamp.Raw(...) end

---@return Shop.Lamp
function Shop.Lamp.new() end

---@param arg1 number
---@overload fun(self: Shop.Lamp)
function Shop.Lamp:Dim(arg1) end

---@param arg1? string
---@param arg2 integer[]
---@return string
---@return boolean
function Shop.Lamp:Label(arg1, arg2) end

---@param arg1 Shop.Lamp
---@return Shop.Lamp
function Shop.Lamp:Twin(arg1) end

---@enum Shop.Shade
Shop.Shade = {
    Warm = 1,
    Cold = 2,
}

)");
}

TEST_F(ApiListingTest, JsonOfASmallClass) {
    nlohmann::json api = nlohmann::json::parse(apiListing(L, ApiFormat::Json));
    const nlohmann::json* lamp = nullptr;
    for (const auto& c : api["classes"])
        if (c["name"] == "Shop.Lamp") lamp = &c;
    // Has to stop the test here, since the next check dereferences the pointer.
    ASSERT_NE(lamp, nullptr);
    // Key order inside objects does not matter to this comparison, but array order does: overloads
    // must keep their binding order.
    EXPECT_EQ(*lamp, nlohmann::json::parse(R"({
        "name": "Shop.Lamp", "kind": "object", "base": "Object",
        "methods": [
            {"name": "Dim", "overloads": [{"params": ["number"], "returns": []}, {"params": [], "returns": []}]},
            {"name": "Label", "overloads": [{"params": ["string?", "integer[]"], "returns": ["string", "boolean"]}]},
            {"name": "Twin", "overloads": [{"params": ["Shop.Lamp"], "returns": ["Shop.Lamp"]}]}
        ],
        "properties": [
            {"name": "brightness", "type": "number", "writable": true},
            {"name": "lit", "type": "boolean", "writable": false}
        ],
        "staticMethods": [
            {"name": "Raw", "overloads": [{"raw": true}]},
            {"name": "new", "overloads": [{"params": [], "returns": ["Shop.Lamp"]}]}
        ],
        "staticProperties": [{"name": "count", "type": "integer", "writable": false}],
        "metamethods": []
    })"));
    // Starts as false, so an enum missing from the listing fails just like one with wrong values.
    bool shade = false;
    for (const auto& e : api["enums"])
        if (e["name"] == "Shop.Shade")
            shade = e["values"] == nlohmann::json::parse(R"([{"name":"Warm","value":1},{"name":"Cold","value":2}])");
    EXPECT_TRUE(shade);
}

TEST_F(ApiListingTest, GlobalTablesListTheirFunctionsAndFields) {
    // The nested table appears as an entry of its own under the dotted name tools.deep, not among
    // the fields of tools.
    run("tools = {version = 3, Run = function() end, deep = {Go = function() end}}");
    nlohmann::json api = nlohmann::json::parse(apiListing(L, ApiFormat::Json));
    // An entry that is not found stays null; indexing it then gives null, which fails the
    // comparisons below instead of crashing.
    nlohmann::json tools, deep;
    for (const auto& t : api["tables"]) {
        if (t["name"] == "tools") tools = t;
        if (t["name"] == "tools.deep") deep = t;
        EXPECT_NE(t["name"], "string") << "the standard library is not listed";
    }
    EXPECT_EQ(tools["functions"], nlohmann::json::parse(R"(["Run"])"));
    EXPECT_EQ(tools["fields"], nlohmann::json::parse(R"([{"name":"version","type":"number"}])"));
    EXPECT_EQ(deep["functions"], nlohmann::json::parse(R"(["Go"])"));
}

}  // namespace
}  // namespace fern::lua::test
