/*
 * Checks the text LogUitl sends to the log: a time of day, a running number, "=>" and the message.
 * The number and the on/off switch are static and shared by every caller, so the fixture resets
 * them around each test and the expected numbers can start at 0.
 */
#include <gtest/gtest.h>

#include <regex>

#include "host/core/LogUitl.h"
#include "support/LogCapture.h"

namespace fern::host::Game {
namespace {

class LogUitlTest : public ::testing::Test {
protected:
    void SetUp() override {
        LogUitl::index = 0;
        LogUitl::s_logEnable = true;
    }
    void TearDown() override { SetUp(); }
    fern::test::LogCapture log;
};

// The last argument counts ten-millionths of a second and is padded on the left, so 5 becomes
// .0000005.
TEST(LogUitlTime, TimeOfDayCarriesSevenFractionDigitsOnlyWhenNotZero) {
    EXPECT_EQ(LogUitl::timeOfDay(8, 5, 3, 0), "08:05:03");
    EXPECT_EQ(LogUitl::timeOfDay(23, 59, 59, 1234567), "23:59:59.1234567");
    EXPECT_EQ(LogUitl::timeOfDay(0, 0, 0, 5), "00:00:00.0000005");
    EXPECT_TRUE(std::regex_match(LogUitl::now(), std::regex(R"(\d\d:\d\d:\d\d(\.\d{7})?)")));
}

TEST_F(LogUitlTest, LinesAreNumberedFromZeroToHundredAndStartAgain) {
    for (int i = 0; i < 102; ++i)
        LogUitl::Log("line");
    const auto entries = log.entries();
    ASSERT_EQ(entries.size(), 102u);
    // The number follows the time with no separator. The fraction takes exactly seven digits, so
    // group 2 holds just the number.
    const std::regex form(R"(\d\d:\d\d:\d\d(\.\d{7})?(\d+)=>line)");
    std::smatch m;
    ASSERT_TRUE(std::regex_match(entries[0].text, m, form)) << entries[0].text;
    EXPECT_EQ(m[2], "0");
    ASSERT_TRUE(std::regex_match(entries[100].text, m, form));
    EXPECT_EQ(m[2], "100");
    ASSERT_TRUE(std::regex_match(entries[101].text, m, form));
    EXPECT_EQ(m[2], "0");
}

TEST_F(LogUitlTest, LevelsFormsAndTheSwitch) {
    // Doubled braces print as single ones, and {2} stays as written because only two arguments are
    // given.
    LogUitl::Log("a {0} {1} {{x}} {2}", {"b", "c"});
    LogUitl::Log(true);
    LogUitl::LogWarning("careful");
    LogUitl::LogError("broken");
    auto entries = log.entries();
    ASSERT_EQ(entries.size(), 4u);
    EXPECT_TRUE(entries[0].text.ends_with("0=>a b c {x} {2}")) << entries[0].text;
    EXPECT_TRUE(entries[1].text.ends_with("1=>true"));
    EXPECT_EQ(entries[2].level, LogLevel::Warning);
    EXPECT_TRUE(std::regex_match(entries[2].text, std::regex(R"([0-9:.]+=>careful)"))) << entries[2].text;
    EXPECT_EQ(entries[3].level, LogLevel::Error);

    log.clear();
    // The switch silences Log and E, but LogObject still writes, without time or number.
    LogUitl::s_logEnable = false;
    LogUitl::Log("hidden");
    LogUitl::E("hidden");
    LogUitl::LogObject("the object");
    entries = log.entries();
    ASSERT_EQ(entries.size(), 1u);
    EXPECT_EQ(entries[0].text, "the object");
    EXPECT_EQ(entries[0].level, LogLevel::Info);
}

}  // namespace
}  // namespace fern::host::Game
