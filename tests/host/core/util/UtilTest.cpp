/*
 * Covers the Util and GFunc helpers: text parsing and formatting, colour markup, Unix time, and
 * searches and changes in a small scene tree. The text tests are tables of inputs and exact
 * results and need no engine; the scene tests build one in their fixture. Helpers that reject
 * their input report it through the log as well as by a neutral or empty result, so a LogCapture
 * stands beside those checks.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <ctime>
#include <memory>

#include "engine/core/ComponentRegistry.h"
#include "engine/core/Engine.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Transform.h"
#include "host/core/DataManager.h"
#include "host/core/GFunc.h"
#include "host/core/Util.h"
#include "support/LogCapture.h"
#include "support/TempDir.h"

namespace fern::host::Game {
namespace {

using Strings = std::vector<std::string>;

TEST(UtilText, TimeString) {
    // Leading units are dropped and the first one shown is not padded. Hours never roll over into
    // days: 108005 seconds is 30:00:05.
    const std::pair<int64_t, const char*> cases[] = {
        {0, "0s"},       {59, "59s"},       {60, "1:00"},      {61, "1:01"},
        {3599, "59:59"}, {3600, "1:00:00"}, {3661, "1:01:01"}, {36000 * 3 + 5, "30:00:05"}};
    for (const auto& [sec, text] : cases)
        EXPECT_EQ(Util::timeString(sec), text) << sec;
}

TEST(UtilText, SplitCsvLine) {
    // A comma always separates, so "a," has two fields, but an empty line has none. Quotes around
    // a field are removed while doubled quotes inside it stay doubled. An opening quote that is
    // never closed is kept as text. The \r and the \n each end a field, which gives "a\r\n" two
    // empty ones.
    const std::pair<const char*, Strings> cases[] = {
        {"a,,b", {"a", "", "b"}},
        {"a,", {"a", ""}},
        {",b", {"", "b"}},
        {",", {"", ""}},
        {"", {}},
        {R"("x,y",z)", {"x,y", "z"}},
        {R"("say ""hi""",2)", {R"(say ""hi"")", "2"}},
        {R"("",1)", {R"("")", "1"}},
        {R"("open,1)", {R"("open)", "1"}},
        {R"("a"")", {"a", "\""}},
        {"a\r\n", {"a", "", ""}},
    };
    for (const auto& [line, fields] : cases)
        EXPECT_EQ(Util::SplitCsvLine(line), fields) << line;
}

TEST(UtilText, CompareAppVersion) {
    struct Case {
        const char *a, *b;
        int expected;
    };
    // A missing or non-numeric part counts as 0: "1.x.3" is compared as 1.0.3 and so beats
    // "1.0.2". Spaces around the text are ignored.
    const Case cases[] = {{"1.10", "1.9", 1},  {"1.2", "1.2.0", 0},   {"", "1", -1},        {"1", "", 1},
                          {" 2.0 ", "2.0", 0}, {"1.x.3", "1.0.2", 1}, {"1.2.3", "1.3", -1}, {"", "", 0},
                          // Versions of different lengths, both ways round: the longer one's extra parts count.
                          {"1.2", "1.2.1", -1}, {"1.2.1", "1.2", 1}, {"1.2.0.0", "1.2", 0},
                          // Parts of any length compare as numbers, not as text and not as 0.
                          {"99999999999999999999.1.0", "1.0.0", 1}, {"1.0.0", "99999999999999999999.1.0", -1},
                          {"1.99999999999999999998", "1.99999999999999999999", -1}, {"1.007", "1.7", 0},
                          {"1.10", "1.010", 0}, {"2147483648", "2147483647", 1}};
    fern::test::LogCapture log;
    for (const auto& c : cases)
        EXPECT_EQ(Util::CompareAppVersion(c.a, c.b), c.expected) << c.a << " vs " << c.b;
    EXPECT_TRUE(log.contains("CompareAppVersion:1.10 1.9"));
    // Each compared pair is logged with its index: part 1 is 10 against 9.
    EXPECT_TRUE(log.contains("1:10 9"));
}

TEST(UtilText, ConversionsFromTextLogAndGiveNeutralValues) {
    fern::test::LogCapture log;
    EXPECT_EQ(Util::StringToVector3("1,2,3.5"), (Vector3{1, 2, 3.5f}));
    EXPECT_EQ(Util::StringToVector3("1,2"), Vector3::zero());
    EXPECT_TRUE(log.contains(LogLevel::Error, "StringToVector3 is error: 1,2"));
    // One bad part rejects the whole vector; the 1 that could be read is not kept.
    EXPECT_EQ(Util::StringToVector2("1,x"), (Vector2{0, 0}));
    EXPECT_TRUE(log.contains(LogLevel::Error, "StringToVector2 is error: 1,x"));
    EXPECT_EQ(Util::StringToQuaternion("0,0,0,1,2"), Quaternion::identity());
    EXPECT_TRUE(log.contains(LogLevel::Error, "StringToQuaternion is error: 0,0,0,1,2"));
    EXPECT_EQ(Util::StringToQuaternion("0.5,0.5,0.5,0.5"), (Quaternion{0.5f, 0.5f, 0.5f, 0.5f}));
    // Spaces around the number are accepted, but text after it is not.
    EXPECT_FLOAT_EQ(Util::StringToFloat(" -2.5 "), -2.5f);
    EXPECT_EQ(Util::StringToFloat("2.5abc"), 0.0f);
    EXPECT_TRUE(log.contains(LogLevel::Error, "StringToFloat is error: 2.5abc"));
    EXPECT_EQ(Util::Vector3ToString({1, 0.1f, -3}), "1,0.1,-3");
    // The written form must read back as the same float, so 0.1f has to survive the trip exactly.
    EXPECT_EQ(Util::StringToVector3(Util::Vector3ToString({1.25f, 0.1f, -3})), (Vector3{1.25f, 0.1f, -3}));
    // Cuts toward zero; rounding down would give -3.
    EXPECT_EQ(Util::Ftoi(-2.9f), -2);
    EXPECT_EQ(Util::Ftoi(2.9f), 2);
}

TEST(UtilText, Vector3ToColorRoundsHalfToEvenAndRefusesOverflow) {
    fern::test::LogCapture log;
    // Ties go to the even neighbour: 0.5 becomes 0, 1.5 becomes 2 and 254.5 becomes 254.
    // Multiplying by 255 below recovers the channel's whole number.
    auto c = Util::Vector3ToColor({0.5f, 1.5f, 254.5f});
    ASSERT_TRUE(c);
    EXPECT_FLOAT_EQ(c->r * 255.0f, 0.0f);
    EXPECT_FLOAT_EQ(c->g * 255.0f, 2.0f);
    EXPECT_FLOAT_EQ(c->b * 255.0f, 254.0f);
    EXPECT_FLOAT_EQ(c->a, 1.0f);
    // The range is tested after rounding: 255.6 becomes 256 and -0.6 becomes -1, both refused,
    // while -0.4 becomes 0 and passes.
    EXPECT_FALSE(Util::Vector3ToColor({0, 255.6f, 0}));
    EXPECT_FALSE(Util::Vector3ToColor({-0.6f, 0, 0}));
    EXPECT_TRUE(Util::Vector3ToColor({-0.4f, 0, 0}));
    EXPECT_TRUE(log.contains(LogLevel::Error, "too large or too small"));
}

TEST(UtilText, SmallHelpers) {
    EXPECT_EQ(Util::GetWithoutClone("Panel(Clone)(Clone)"), "Panel");
    // Only the bracketed suffix goes; the space before it stays.
    EXPECT_EQ(Util::GetWithoutClone("Mat (Instance)"), "Mat ");
    EXPECT_EQ(Util::GetWithoutClone("Plain"), "Plain");
    fern::test::LogCapture log;
    EXPECT_EQ(Util::LookRotation(Vector3::zero()), Quaternion::identity());
    EXPECT_TRUE(log.contains(LogLevel::Warning, "Look rotation viewing vector is zero!"));
    // Four characters give three icons, since the space takes up room but draws nothing. The outer
    // positions -0.9 and 0.9 fit four slots 0.6 apart, centred on x = 0. Letters map to lower-case
    // file names.
    auto icons = Util::GizmosStringIcons({0, 1, 2}, "A b,", 1.0f);
    ASSERT_EQ(icons.size(), 3u);
    EXPECT_EQ(icons[0].icon, "a.png");
    EXPECT_FLOAT_EQ(icons[0].position.x, -0.9f);
    EXPECT_EQ(icons[2].icon, "comma.png");
    EXPECT_FLOAT_EQ(icons[2].position.x, 0.9f);
}

TEST(GFuncText, Markup) {
    EXPECT_EQ(GFunc::StringColor("hi", 255, 0, 16, 128), "<color=#FF001080>hi</color>");
    // Channels are cut, not rounded: 0.5 * 255 is 127.5, which becomes 127, or 7F.
    EXPECT_EQ(GFunc::StringColor("hi", Color{1.0f, 0.5f, 0.0f, 1.0f}), "<color=#FF7F00FF>hi</color>");
    // Empty text gets no tags at all, which would otherwise make it non-empty.
    EXPECT_EQ(GFunc::StringColor("", 1, 2, 3, 4), "");
    EXPECT_EQ(GFunc::StringSize("hi", 20), "<size=20>hi</size>");
    EXPECT_EQ(GFunc::StringSize("", 20), "");
}

// Runs with the time zone set to `tz` and gives the old one back afterwards.
class TimeZone {
public:
    explicit TimeZone(const char* tz) {
        // Copied into a string at once, because setenv may invalidate the pointer that getenv
        // returned.
        if (const char* old = std::getenv("TZ")) old_ = old;
        setenv("TZ", tz, 1);
        // Makes the C library pick up the changed variable now.
        tzset();
    }
    ~TimeZone() {
        if (old_.empty())
            unsetenv("TZ");
        else
            setenv("TZ", old_.c_str(), 1);
        tzset();
    }

private:
    std::string old_;
};

TEST(UtilClock, UnixTimeAgainstTheLocalEpoch) {
    // The sign is reversed in this notation: it gives the hours to add to local time to reach UTC.
    TimeZone zone("UTC-3");  // three hours east of UTC, no summer time
    fern::test::LogCapture log;
    // Local 03:00 is midnight UTC in this zone, hence second 0.
    EXPECT_EQ(Util::DateTimeToUnixTime({1970, 1, 1, 3, 0, 0}), 0);
    // Lies 60 days and one second after 1 January 2000 UTC, so the leap day of 2000 must be
    // counted.
    EXPECT_EQ(Util::DateTimeToUnixTime({2000, 3, 1, 3, 0, 1}), 951868801);
    auto t = Util::UnixTimeToDateTime(951868801);
    ASSERT_TRUE(t);
    EXPECT_EQ(*t, (DateTime{2000, 3, 1, 3, 0, 1}));
    EXPECT_FALSE(Util::UnixTimeToDateTime(-1));
    EXPECT_TRUE(log.contains(LogLevel::Error, "time is out of range"));
    const int64_t now = static_cast<int64_t>(std::time(nullptr));
    // The two clock readings can fall in different seconds.
    EXPECT_NEAR(static_cast<double>(Util::UnixTime()), static_cast<double>(now), 2.0);
}

class UtilSceneTest : public ::testing::Test {
protected:
    void SetUp() override {
        // Gives layer 8 the name "Map"; written before the engine that uses the directory is
        // built.
        dir.write("Data/layers.json", R"({"8": "Map"})");
        engine = std::make_unique<Engine>(dir.path());
        root = SceneObject::create("Root");
        a = SceneObject::create("Alpha(Clone)");
        b = SceneObject::create("Beta");
        // The tree is a single chain: Root, then Alpha(Clone), then Beta.
        a->transform()->setParent(root->transform());
        b->transform()->setParent(a->transform());
    }
    fern::test::LogCapture log;
    fern::test::TempDir dir;
    std::unique_ptr<Engine> engine;
    SceneObject *root = nullptr, *a = nullptr, *b = nullptr;
};

TEST_F(UtilSceneTest, SearchRouteLayersAndRemoval) {
    // SearchTransform needs the whole name, at any depth, while SearchTransform1 accepts a part of
    // it. A null start gives null.
    EXPECT_EQ(Util::SearchTransform(root->transform(), "Beta"), b->transform());
    EXPECT_EQ(Util::SearchTransform(root->transform(), "Bet"), nullptr);
    EXPECT_EQ(Util::SearchTransform1(root->transform(), "pha"), a->transform());
    EXPECT_EQ(Util::SearchTransform(nullptr, "Beta"), nullptr);
    EXPECT_EQ(Util::GetRoute(b->transform(), "/"), "Root/Alpha(Clone)/Beta");
    EXPECT_EQ(Util::GetRoute(root->transform(), "/"), "Root");

    // Changes the given object and everything below it, but not its parent.
    Util::SetLayerInChildren(a->transform(), "Map");
    EXPECT_EQ(root->layer(), 0);
    EXPECT_EQ(a->layer(), 8);
    EXPECT_EQ(b->layer(), 8);
    // An unknown name is logged and the layers stay as they were.
    Util::SetLayerInChildren(a->transform(), "NoSuchLayer");
    EXPECT_EQ(b->layer(), 8);
    EXPECT_TRUE(log.contains(LogLevel::Error, "NoSuchLayer"));
    Util::SetLayerInChildren(root->transform(), 5);
    EXPECT_EQ(b->layer(), 5);

    Util::RemoveChilds(root->transform());
    // The children are counted only after a step has run, and the emptied parent must still be
    // alive.
    engine->step(0.1);
    EXPECT_EQ(root->transform()->childCount(), 0);
    EXPECT_FALSE(root->isDestroyed());
}

TEST_F(UtilSceneTest, GetTypeFindsRegisteredClasses) {
    EXPECT_NE(GFunc::GetType("Transform"), nullptr);
    // Registered under the dotted name, yet also found by the short one; both lookups return the
    // same type object.
    ComponentRegistry::add<DataManager>("Game.DataManager");
    const ComponentType* host = GFunc::GetType("DataManager");
    ASSERT_NE(host, nullptr);
    EXPECT_EQ(host->name(), "Game.DataManager");
    EXPECT_EQ(GFunc::GetType("Game.DataManager"), host);
    EXPECT_EQ(GFunc::GetType("NoSuchClass"), nullptr);
    EXPECT_TRUE(log.contains(LogLevel::Error, "get Type failed:NoSuchClass"));
}

}  // namespace
}  // namespace fern::host::Game
