/*
 * Parses skeleton documents from strings and files and checks the bones, durations, channels and
 * interpolated values that come out, and the messages for documents that are refused. One sample
 * document serves the reading tests, with gaps left in it to bring out the defaults. The string
 * tests go through a helper that names the data, and the file tests call the resource loader with
 * a path that lacks the suffix.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "engine/render/SkeletonData.h"
#include "support/TempDir.h"

namespace fern::test {
namespace {

// Several details here matter to the tests: arm leaves out scaleY, alpha belongs to no bone and
// has a single key, jump has no duration and two keys at the same time, and idle has neither
// duration nor tracks.
const char* const kHero = R"({
  "format": 1,
  "bones": [
    {"name": "root"},
    {"name": "arm", "parent": "root", "x": 2, "y": 10, "rotation": 5, "scaleX": 1.5}
  ],
  "animations": [
    {"name": "wave", "duration": 1.5,
     "tracks": [{"bone": "arm", "property": "rotation", "keys": [[0, 0], [0.75, 30], [1.5, 0]]},
                {"property": "alpha", "keys": [[0.5, 1]]}]},
    {"name": "jump", "tracks": [{"bone": "root", "property": "y", "keys": [[0, 0], [0.25, 4], [0.25, 8]]}]},
    {"name": "idle"}
  ]
})";

// The fixed name turns up again in error messages, where the test of malformed documents looks for
// it.
std::unique_ptr<SkeletonData> parse(const std::string& json, std::string& error) {
    return SkeletonData::parse(json, "hero", error);
}

TEST(SkeletonDataTest, ReadsBonesAnimationsAndDurations) {
    std::string error;
    auto data = parse(kHero, error);
    ASSERT_TRUE(data) << error;
    EXPECT_EQ(data->name(), "hero");
    ASSERT_EQ(data->bones().size(), 2u);
    EXPECT_EQ(data->findBone("arm")->parent, "root");
    EXPECT_EQ(data->findBone("nose"), nullptr);
    EXPECT_EQ(data->animationCount(), 3);
    EXPECT_EQ(data->animationName(0), "wave");
    EXPECT_EQ(data->animationName(2), "idle");
    // Indices on either side of 0 to 2 give an empty name instead of failing.
    EXPECT_EQ(data->animationName(3), "");
    EXPECT_EQ(data->animationName(-1), "");
    EXPECT_FLOAT_EQ(data->duration("wave"), 1.5f);
    EXPECT_FLOAT_EQ(data->duration("jump"), 0.25f) << "without a duration: the last key's time";
    EXPECT_FLOAT_EQ(data->duration("idle"), 0.0f);
    // An unknown animation has the same duration as an empty one, 0, so only findAnimation can
    // tell them apart.
    EXPECT_FLOAT_EQ(data->duration("fly"), 0.0f);
    EXPECT_EQ(data->findAnimation("fly"), nullptr);
    // A channel is the bone's name, a dot and the property, or the property alone when the track
    // names no bone. The setup pose below uses the same form for its keys.
    EXPECT_EQ(data->findAnimation("wave")->tracks[0].channel, "arm.rotation");
    EXPECT_EQ(data->findAnimation("wave")->tracks[1].channel, "alpha");

    const auto& pose = data->setupPose();
    EXPECT_FLOAT_EQ(pose.at("arm.x"), 2.0f);
    EXPECT_FLOAT_EQ(pose.at("arm.rotation"), 5.0f);
    // Fields the document gives are taken over; those it leaves out become 1 for a scale and 0 for
    // a position.
    EXPECT_FLOAT_EQ(pose.at("arm.scaleX"), 1.5f);
    EXPECT_FLOAT_EQ(pose.at("arm.scaleY"), 1.0f);
    EXPECT_FLOAT_EQ(pose.at("root.x"), 0.0f);
    releaseObject(*data);
}

// Halfway between keys the value is halfway too: rotation at 0.375 lies between 0 at 0 and 30 at
// 0.75, giving 15, and it is 15 again on the way down at 1.125. Before the first key and after the
// last the nearest key's value holds, so alpha is 1 throughout and rotation at 9 stays 0. Jump has
// two keys at 0.25, with values 4 and 8, and the later one wins at that moment.
TEST(SkeletonDataTest, TracksInterpolateBetweenKeysAndHoldOutsideThem) {
    std::string error;
    auto data = parse(kHero, error);
    ASSERT_TRUE(data) << error;
    // These refer to tracks inside the data, so they are good only until it is released at the
    // end.
    const auto& rotation = data->findAnimation("wave")->tracks[0];
    const auto& alpha = data->findAnimation("wave")->tracks[1];
    const auto& jump = data->findAnimation("jump")->tracks[0];
    struct Case {
        const SkeletonData::Track* track;
        float time;
        float value;
    };
    for (const Case& c :
         {Case{&rotation, 0.0f, 0.0f}, Case{&rotation, 0.375f, 15.0f}, Case{&rotation, 0.75f, 30.0f},
          Case{&rotation, 1.125f, 15.0f}, Case{&rotation, 9.0f, 0.0f}, Case{&alpha, 0.0f, 1.0f},
          Case{&alpha, 1.0f, 1.0f}, Case{&jump, 0.125f, 2.0f}, Case{&jump, 0.25f, 8.0f}})
        EXPECT_FLOAT_EQ(c.track->evaluate(c.time), c.value) << c.track->channel << " at " << c.time;
    releaseObject(*data);
}

TEST(SkeletonDataTest, MalformedDocumentsAreRefusedWithTheReason) {
    struct Case {
        const char* json;
        const char* reason;
    };
    // Each reason is a part of the message, not the whole. The duration 1e300 is a valid JSON
    // number but too large for a float, so it counts as not finite. A key at 2 fails because the
    // duration given is 1, and keys at 1 and then 0.5 run backwards; equal times are allowed, as
    // jump in the sample shows. A parent has to be listed ahead of its child, so the order of the
    // bones matters.
    const Case cases[] = {
        {"", "not valid JSON"},
        {"{\"format\": 1, \"animations\": [", "not valid JSON"},
        {"[1, 2]", "expected an object"},
        {R"({"animations": []})", "\"format\" must be 1"},
        {R"({"format": 2, "animations": []})", "\"format\" must be 1"},
        {R"({"format": 1})", "\"animations\" must be an array"},
        {R"({"format": 1, "animations": [], "skins": []})", "unknown key \"skins\""},
        {R"({"format": 1, "animations": [{"duration": 1}]})", "\"name\" must be a non-empty string"},
        {R"({"format": 1, "animations": [{"name": "a"}, {"name": "a"}]})", "listed twice"},
        {R"({"format": 1, "animations": [{"name": "a", "duration": -1}]})", "0 or more"},
        {R"({"format": 1, "animations": [{"name": "a", "duration": 1e300}]})", "finite number"},
        {R"({"format": 1, "animations": [{"name": "a", "duration": 1, "tracks": [{"property": "p", "keys": [[2, 0]]}]}]})",
         "past the duration"},
        {R"({"format": 1, "animations": [{"name": "a", "tracks": [{"property": "p", "keys": []}]}]})",
         "non-empty array"},
        {R"({"format": 1, "animations": [{"name": "a", "tracks": [{"property": "p", "keys": [[1]]}]}]})",
         "[time, value]"},
        {R"({"format": 1, "animations": [{"name": "a", "tracks": [{"property": "p", "keys": [[1, 0], [0.5, 1]]}]}]})",
         "comes before"},
        {R"({"format": 1, "animations": [{"name": "a", "tracks": [{"property": "p", "keys": [[-1, 0]]}]}]})",
         "negative time"},
        {R"({"format": 1, "bones": [{"name": "b"}], "animations": [{"name": "a", "tracks": [{"bone": "c", "property": "x", "keys": [[0, 0]]}]}]})",
         "unknown bone \"c\""},
        {R"({"format": 1, "bones": [{"name": "b", "parent": "c"}], "animations": []})",
         "not listed before it"},
        {R"({"format": 1, "bones": [{"name": "b"}, {"name": "b"}], "animations": []})", "used twice"},
        {R"({"format": 1, "bones": [{"name": "b", "x": "1"}], "animations": []})",
         "\"x\" must be a finite number"},
        {R"({"format": 1, "bones": {}, "animations": []})", "\"bones\" must be an array"},
    };
    for (const Case& c : cases) {
        // Made anew for each case, so a message left by the one before cannot satisfy the checks.
        std::string error;
        auto data = parse(c.json, error);
        EXPECT_FALSE(data) << c.json;
        EXPECT_NE(error.find(c.reason), std::string::npos) << c.json << " gave: " << error;
        EXPECT_NE(error.find("skeleton data 'hero'"), std::string::npos) << error;
        if (data) releaseObject(*data);
    }
}

TEST(SkeletonDataTest, TheResourceLoaderReadsSkeletonFilesOnly) {
    TempDir dir;
    // The path has no suffix: the test adds it when writing, and the loader is given the bare
    // path.
    const auto base = dir.path() / "hero";
    {
        // The enclosing block closes the stream, which puts the text on disk before the loader
        // reads it.
        std::ofstream out(base.string() + std::string(SkeletonData::kFileSuffix));
        out << kHero;
    }
    std::string error;
    std::unique_ptr<Object> loaded(loadSkeletonDataResource(base, nullptr, error).release());
    ASSERT_TRUE(loaded) << error;
    // Settles the type before the static cast below, which checks nothing itself.
    ASSERT_TRUE(loaded->isA<SkeletonData>());
    EXPECT_EQ(static_cast<SkeletonData*>(loaded.get())->animationCount(), 3);
    releaseObject(*loaded);

    EXPECT_FALSE(loadSkeletonDataResource(base, &Object::staticType(), error) == nullptr)
        << "a request for any object takes skeleton data too";
    // No such file exists, and the result is null.
    EXPECT_EQ(loadSkeletonDataResource(dir.path() / "villain", nullptr, error), nullptr);
    {
        std::ofstream out((dir.path() / "broken").string() + std::string(SkeletonData::kFileSuffix));
        out << "{\"format\": 1";
    }
    // Empties the message so that the text found below must come from loading the broken file.
    error.clear();
    EXPECT_EQ(loadSkeletonDataResource(dir.path() / "broken", nullptr, error), nullptr);
    EXPECT_NE(error.find("not valid JSON"), std::string::npos) << error;
}

}  // namespace
}  // namespace fern::test
