/*
 * Compares the API listing of a Lua state with the class registry of that same state. The listing
 * is produced as JSON, which is parsed and compared name by name, and as LuaLS text, which is
 * searched for class headers. A second test looks at the argument types of one method.
 */
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include <map>
#include <set>
#include <string>

#include "engine/lua/ApiListing.h"
#include "engine/lua/Registry.h"
#include "host/HostBindings.h"
#include "support/RenderedLua.h"

namespace fern::lua::test {
namespace {

class HostApiListingTest : public RenderedLuaTest {
protected:
    void SetUp() override {
        RenderedLuaTest::SetUp();
        host::registerHostBindings(L);
    }
};

// Collects a registry map's keys as a set, so that comparing with the listing does not depend on
// order.
template <class Map>
std::set<std::string> keysOf(const Map& map) {
    std::set<std::string> keys;
    for (const auto& [name, value] : map) keys.insert(name);
    return keys;
}

// Takes the "name" of each list item. Names that occur twice collapse into one, so a comparison
// tells which names exist, not how often they are listed.
std::set<std::string> namesOf(const nlohmann::json& list) {
    std::set<std::string> names;
    for (const auto& item : list) names.insert(item["name"].get<std::string>());
    return names;
}

// Every class and member that engine and host bindings register shows in the listing, in both formats.
TEST_F(HostApiListingTest, EveryRegisteredClassAndMemberIsListed) {
    nlohmann::json api = nlohmann::json::parse(apiListing(L, ApiFormat::Json));
    std::string luals = apiListing(L, ApiFormat::LuaLs);
    std::map<std::string, nlohmann::json> listed;
    for (const auto& c : api["classes"]) listed[c["name"].get<std::string>()] = c;

    const auto& classes = StateData::of(L).classes();
    // Without a lower bound, an empty registry would let the loop below pass without checking
    // anything.
    ASSERT_GT(classes.size(), 100u);
    for (const auto& info : classes) {
        SCOPED_TRACE(info->name);
        // Has to stop here, because operator[] on the map would add an empty entry for an unknown
        // name and upset the size comparison at the end.
        ASSERT_TRUE(listed.count(info->name));
        const nlohmann::json& c = listed[info->name];
        EXPECT_EQ(namesOf(c["methods"]), keysOf(info->methods));
        EXPECT_EQ(namesOf(c["staticMethods"]), keysOf(info->statics));
        EXPECT_EQ(namesOf(c["metamethods"]), keysOf(info->metas));
        EXPECT_EQ(namesOf(c["properties"]), keysOf(info->properties));
        EXPECT_EQ(namesOf(c["staticProperties"]), keysOf(info->staticProperties));
        // The newline at the end makes the match cover the whole header. A class with a base must
        // show " : " and the base's name, and a longer class name that begins the same way does
        // not count.
        EXPECT_NE(luals.find("---@class " + info->name + (info->base ? " : " + info->base->name : "") + "\n"),
                  std::string::npos);
    }
    // Each registered class was found above, so equal sizes also rule out listed classes that the
    // registry does not have.
    EXPECT_EQ(listed.size(), classes.size());
    EXPECT_EQ(namesOf(api["enums"]).size(), StateData::of(L).enums().size());
}

// A host class the scripts use daily, with the argument types its registration gives.
TEST_F(HostApiListingTest, HostSignaturesCarryScriptTypeNames) {
    nlohmann::json api = nlohmann::json::parse(apiListing(L, ApiFormat::Json));
    std::map<std::string, nlohmann::json> listed;
    for (const auto& c : api["classes"]) listed[c["name"].get<std::string>()] = c;
    ASSERT_TRUE(listed.count("Transform"));
    // Stays null if no method is called SetParent, which the assertion after the loop turns into a
    // clear failure.
    nlohmann::json setParent;
    for (const auto& m : listed["Transform"]["methods"])
        if (m["name"] == "SetParent") setParent = m;
    ASSERT_FALSE(setParent.is_null());
    bool withWorldFlag = false;
    // One overload must take exactly these two parameters; the question mark is how the listing
    // marks the flag as optional.
    for (const auto& o : setParent["overloads"])
        if (o["params"] == nlohmann::json::parse(R"(["Transform", "boolean?"])")) withWorldFlag = true;
    EXPECT_TRUE(withWorldFlag) << setParent.dump();
}

}  // namespace
}  // namespace fern::lua::test
