/*
 * Checks which of three sources decides the switches: the default packed with the app, the copy
 * cached in Prefs, or the server's reply. Each test boots with a packed document, sets up the
 * cache and the reply, calls GetDataConfig and steps frames until a log line or CheckNetDataBack
 * shows that a stage is done. The server's copy outranks the other two and is written to the
 * cache; a cached copy takes the place of the packed one. Failed or malformed replies leave both
 * the switches and the cache as they were.
 */
#include <gtest/gtest.h>

#include "DataConfigTestSupport.h"

namespace fern::host::test {
namespace {

// The Prefs key under which the manager caches the server's document; tests use it to plant, read
// and delete that cache.
constexpr const char* kKey = "DataConfig_XML_key";

TEST_F(DataConfigTest, PackedDefaultFirstThenTheServersCopyWinsAndIsCached) {
    boot(switchDoc("true"));
    server.answer(200, switchDoc("false"));
    // Keeps the reply back so the packed default is observable on its own; otherwise the two could
    // arrive in either order.
    server.hold(true);
    manager().GetDataConfig(owner);
    ASSERT_TRUE(stepUntil([&] { return log.contains("获取local dataconfig数据："); }));
    EXPECT_TRUE(manager().GetConfigValue("shop"));
    // Loading the packed default does not count as data from the network.
    EXPECT_FALSE(manager().CheckNetDataBack());

    server.hold(false);
    ASSERT_TRUE(stepUntil([&] { return manager().CheckNetDataBack(); }));
    EXPECT_FALSE(manager().GetConfigValue("shop"));
    EXPECT_EQ(Prefs::shared().getString(kKey), switchDoc("false"));
    EXPECT_EQ(server.query(), "maintenance");
    EXPECT_TRUE(log.contains("DataConfigUrl===>>>>" + server.baseUrl() + "config?name=maintenance"));
}

TEST_F(DataConfigTest, CacheReplacesThePackedDefaultAndServerErrorsKeepIt) {
    boot(switchDoc("false"));
    // Must be stored before GetDataConfig, which looks for a cached copy as it starts.
    Prefs::shared().setString(kKey, switchDoc("true"));
    server.answer(500, "oops");
    manager().GetDataConfig(owner);
    // No frame has been stepped yet, so the cache is applied within the GetDataConfig call itself.
    EXPECT_TRUE(log.contains("使用缓存数据初始化"));
    EXPECT_TRUE(manager().GetConfigValue("shop"));
    ASSERT_TRUE(stepUntil([&] { return log.contains("获取dataconfig数据错误："); }));
    // The error has been logged; a few more frames give a late change the chance to show up before
    // the state is checked.
    stepFrames(5);
    EXPECT_TRUE(manager().GetConfigValue("shop"));
    EXPECT_FALSE(manager().CheckNetDataBack());
    EXPECT_FALSE(log.contains("获取local dataconfig"));
    EXPECT_EQ(Prefs::shared().getString(kKey), switchDoc("true"));
}

TEST_F(DataConfigTest, MalformedServerCopyChangesNothing) {
    boot("");
    Prefs::shared().setString(kKey, switchDoc("true"));
    // Cut off inside the shop tag. It would switch shop off, so a partial parse would be visible
    // in the checks below.
    server.answer(200, "<maintenance><shop id=\"1\" enable=\"false\"");
    manager().GetDataConfig(owner);
    ASSERT_TRUE(stepUntil([&] { return log.contains(LogLevel::Error, "not well-formed"); }));
    stepFrames(3);
    EXPECT_TRUE(manager().GetConfigValue("shop"));
    EXPECT_FALSE(manager().CheckNetDataBack());
    EXPECT_EQ(Prefs::shared().getString(kKey), switchDoc("true"));
}

TEST_F(DataConfigTest, WithoutNetworkAndCacheThePackedDefaultDecides) {
    // Nothing is expected to answer at this URL, so the request fails and the packed document is
    // the only source left.
    boot(switchDoc("true", "channel=\"googleplay\""), {{"server_url", "http://127.0.0.1:1/"}});
    manager().GetDataConfig(owner);
    ASSERT_TRUE(stepUntil([&] { return log.contains("获取dataconfig数据错误："); }));
    ASSERT_TRUE(stepUntil([&] { return log.contains("获取local dataconfig数据："); }));
    EXPECT_TRUE(manager().GetConfigValue("shop"));
    // A name with no item is off, not an error.
    EXPECT_FALSE(manager().GetConfigValue("nothing"));
    EXPECT_TRUE(log.contains("DataConfig: 开关状态不满足"));
    EXPECT_NE(manager().GetConfigData("1").find("id=\"1\""), std::string::npos);
    EXPECT_EQ(manager().GetConfigData("2"), "");
}

TEST_F(DataConfigTest, LatePackedDefaultNeverOverwritesTheServersCopy) {
    boot(switchDoc("true"));
    server.answer(200, switchDoc("false"));
    manager().GetDataConfig(owner);
    ASSERT_TRUE(stepUntil([&] { return manager().CheckNetDataBack(); }));
    ASSERT_TRUE(stepUntil([&] { return log.contains("获取local dataconfig数据："); }));

    // A second start of the fetch without a cache reads the packed default again; the server's copy stays.
    Prefs::shared().deleteKey(kKey);
    // The first fetch already logged the line awaited below; without clearing it, the wait would
    // end before the second read.
    log.clear();
    // With the second reply held, a change to the switch could come only from the packed default.
    server.hold(true);
    manager().GetDataConfig(owner);
    ASSERT_TRUE(stepUntil([&] { return log.contains("获取local dataconfig数据："); }));
    stepFrames(2);
    EXPECT_FALSE(manager().GetConfigValue("shop"));
    server.hold(false);
}

TEST_F(DataConfigTest, LimitsUseTheDevicesFacts) {
    // These settings stand for the device's facts that the limits are compared with.
    boot("", {{"platform", "android"}, {"channel", "amazon"}});
    ASSERT_TRUE(
        manager().ParseXml("<maintenance>"
                           "<a id=\"1\" name=\"ch\" enable=\"true\" channel=\"googleplay\"/>"
                           "<a id=\"2\" name=\"ch\" enable=\"true\" channel=\"amazon\"/>"
                           "<a id=\"3\" name=\"pf\" enable=\"true\" platform=\"android\"/>"
                           "<a id=\"4\" name=\"pf2\" enable=\"true\" platform=\"linuxplayer\"/>"
                           "<a id=\"5\" name=\"ver\" enable=\"true\" version=\"-1\"/>"
                           "</maintenance>"));
    // Several items share a name: any one that is on turns the switch on.
    EXPECT_TRUE(manager().GetConfigValue("ch"));
    // Item 1 wants googleplay and fails on this amazon device, so the switch is on through item 2.
    EXPECT_TRUE(log.contains("DataConfig: 开关状态满足， id2"));
    EXPECT_TRUE(manager().GetConfigValue("pf"));
    EXPECT_FALSE(manager().GetConfigValue("pf2"));
    // A desktop has no version code of its own: -1.
    EXPECT_TRUE(manager().GetConfigValue("ver"));
    // Not well-formed: the items stay.
    EXPECT_FALSE(manager().ParseXml("<maintenance"));
    // All five items from the good document remain after the failed parse.
    EXPECT_EQ(manager().dataList().size(), 5u);
}

// With a null owner no request is sent and no items are loaded, even though a packed default is
// available.
TEST_F(DataConfigTest, GoneOwnerStartsNothing) {
    boot(switchDoc("true"));
    manager().GetDataConfig(nullptr);
    stepFrames(5);
    EXPECT_EQ(server.requests(), 0);
    EXPECT_EQ(manager().dataList().size(), 0u);
}

}  // namespace
}  // namespace fern::host::test
