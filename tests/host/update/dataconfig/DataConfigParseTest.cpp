/*
 * Tests the parser and the limit rules directly, without engine, network or cache. ParseDocument
 * turns a maintenance document into a list of items, and CheckDataValid then decides an item's
 * state from its enable value and its limits on a given device. Devices are built by hand, so each
 * case controls channel, country, version code and platform.
 */
#include <gtest/gtest.h>

#include <string>

#include "host/update/DataConfigManager.h"
#include "support/LogCapture.h"

namespace fern::host::Game {
namespace {

using DataList = DataConfigManager::DataList;

// The arguments are not in the struct's order: the platform comes last in both, but a fixed
// version string sits before it.
DataConfigDevice device(std::string channel = "googleplay", std::string country = "US",
                        std::string versionCode = "121", std::string platform = "android") {
    return DataConfigDevice{channel, country, versionCode, "1.2.1", platform};
}

// The state of the single item of a document on a device.
bool stateOf(const std::string& attributes, const DataConfigDevice& on) {
    DataList list;
    const std::string text = "<maintenance><item id=\"1\" name=\"s\" " + attributes + "/></maintenance>";
    EXPECT_TRUE(DataConfigManager::ParseDocument(text, on, list)) << text;
    EXPECT_EQ(list.size(), 1u) << text;
    // EXPECT does not stop the function, so the size is tested again to keep a failed parse from
    // indexing an empty list.
    return list.size() == 1 && list.items()[0]->CheckDataValid(on);
}

// When all limits pass, the state is the enable value; when one fails, it is the opposite. With
// enable false and country us, a US device gets false and a DE device gets true.
TEST(DataConfigParseTest, LimitRules) {
    fern::test::LogCapture quiet;
    struct Case {
        const char* attributes;
        DataConfigDevice on;
        bool state;
    };
    // A limit is a comma-separated list compared without regard to case, and one match is enough.
    // Spaces count, so "a, googleplay" holds " googleplay" and does not match. An empty value or
    // "default" sets no limit.
    const Case cases[] = {
        {R"(enable="true")", device(), true},
        {R"(enable="TRUE")", device(), true},
        {R"(enable="yes")", device(), false},
        {R"(enable="false")", device(), false},
        {R"(enable="true" channel="googleplay")", device("googleplay"), true},
        {R"(enable="true" channel="googleplay")", device("huawei"), false},
        {R"(enable="true" channel="GooglePlay,amazon")", device("Amazon"), true},
        {R"(enable="false" country="us")", device("g", "US"), false},
        {R"(enable="false" country="us")", device("g", "DE"), true},
        {R"(enable="true" version="120,121")", device("g", "US", "121"), true},
        {R"(enable="false" version="120,121")", device("g", "US", "121"), false},
        {R"(enable="true" version="120,121")", device("g", "US", "122"), false},
        {R"(enable="true" channel="a, googleplay")", device("googleplay"), false},  // no trimming
        {R"(enable="true" channel="default")", device("any"), true},
        {R"(enable="true" channel="")", device("any"), true},
        {R"(enable="true" platform="android")", device("g", "US", "1", "iphoneplayer"), false},
        {R"(enable="true" platform="iphoneplayer,android")", device("g", "US", "1", "iphoneplayer"), true},
        // The first failing limit decides; later ones are not consulted.
        {R"(enable="true" channel="x" country="us")", device("g", "US"), false},
        {R"(enable="false" channel="g" country="fr" version="121")", device("g", "US", "121"), true},
    };
    for (const Case& c : cases)
        EXPECT_EQ(stateOf(c.attributes, c.on), c.state)
            << c.attributes << " on " << c.on.channel << "/" << c.on.country << "/" << c.on.versionCode << "/"
            << c.on.platform;
}

TEST(DataConfigParseTest, ItemsKeepOrderXmlAndSkipBadOnes) {
    fern::test::LogCapture log;
    DataList list;
    const char* text = R"(<?xml version="1.0"?>
<maintenance>
  <!-- a comment -->
  <shop id="a" name="Shop" enable="true" channel="GooglePlay"><note>hi &amp; bye</note></shop>
  <noid name="x" enable="true"/>
  <other id="a" name="dup" enable="true"/>
  text between
  <pay id="b" name="Pay" enable="false"/>
</maintenance>)";
    ASSERT_TRUE(DataConfigManager::ParseDocument(text, device(), list));
    // Two of the four elements remain: one has no id, and another repeats the id "a", where the
    // first wins. The comment and the loose text add nothing.
    ASSERT_EQ(list.size(), 2u);
    const auto& a = *list.items()[0];
    EXPECT_EQ(a.mId, "a");
    EXPECT_EQ(a.mDesc, "Shop");
    EXPECT_EQ(a.mValue, "true");
    // Four limits exist although the element names just one, in a fixed order with channel first
    // and platform last.
    ASSERT_EQ(a.mLimitDict.size(), 4u);
    EXPECT_EQ(a.mLimitDict[0].first, "channel");
    // Lowered for comparison, while mData below keeps the original spelling.
    EXPECT_EQ(a.mLimitDict[0].second->mValue, "googleplay");
    EXPECT_EQ(a.mLimitDict[3].first, "platform");
    // The element's source text is kept as written, with nested markup and the entity left
    // unexpanded.
    EXPECT_EQ(
        a.mData,
        R"(<shop id="a" name="Shop" enable="true" channel="GooglePlay"><note>hi &amp; bye</note></shop>)");
    EXPECT_EQ(list.items()[1]->mId, "b");
    EXPECT_EQ(list.find("b")->mDesc, "Pay");
    EXPECT_EQ(list.find("zz"), nullptr);
    EXPECT_TRUE(log.contains("DataConfig:mChannelGooglePlay local:mChannel googleplay"));
    EXPECT_TRUE(log.contains("DataConfig:mIda"));
}

TEST(DataConfigParseTest, OtherRootEmptiesMalformedTextKeepsItems) {
    DataList list;
    ASSERT_TRUE(
        DataConfigManager::ParseDocument(R"(<maintenance><i id="1"/></maintenance>)", device(), list));
    ASSERT_EQ(list.size(), 1u);
    // A well-formed document with another root still succeeds, but replaces the old items with
    // none.
    ASSERT_TRUE(DataConfigManager::ParseDocument(R"(<config><i id="1"/></config>)", device(), list));
    EXPECT_EQ(list.size(), 0u);

    ASSERT_TRUE(
        DataConfigManager::ParseDocument(R"(<maintenance><i id="1"/></maintenance>)", device(), list));
    // Each of these returns false and must leave the one item parsed above in place. Empty text
    // counts as malformed too.
    for (const char* bad : {"", "<maintenance><i id=\"1\">", "not xml at all <", "<a></b>", "\xff\xfe<"}) {
        // A new string each time, so the message checked belongs to this text and not to an
        // earlier one.
        std::string error;
        EXPECT_FALSE(DataConfigManager::ParseDocument(bad, device(), list, &error)) << bad;
        EXPECT_NE(error.find("not well-formed"), std::string::npos) << bad;
        EXPECT_EQ(list.size(), 1u) << bad;
    }
}

TEST(DataConfigParseTest, BaseLimitFailsAndFailuresAreLogged) {
    // The base unit refuses the device, so a limit without a check of its own fails rather than
    // passes.
    DataConfigManager::LimitUnit base;
    EXPECT_FALSE(base.CheckUnit(device()));
    fern::test::LogCapture log;
    // The country limit fails while enable is true, giving false; the log line names the item's id
    // and name and the device's country, not the one asked for.
    EXPECT_FALSE(stateOf(R"(enable="true" country="fr")", device("g", "US")));
    EXPECT_TRUE(log.contains("DataConfig:id=1 name:s地区不满足！-->US"));
}

}  // namespace
}  // namespace fern::host::Game
