/*
 * Pins down how parseCommandLine turns an argument list into either options or an error text. Each
 * test passes literal lists and inspects the returned value, so the tests share no state. Accepted
 * input must leave the error empty, which is asserted before the options are read; rejected input
 * is recognised by a fragment of its message.
 */
#include "app/CommandLine.h"

#include <gtest/gtest.h>

namespace fern::app {
namespace {

TEST(CommandLine, DefaultsToTheDemoFolder) {
    auto r = parseCommandLine({});
    ASSERT_EQ(r.error, "");
    EXPECT_EQ(r.options.appDir, "demo");
    EXPECT_FALSE(r.options.headless);
    EXPECT_FALSE(r.options.frames.has_value());
    EXPECT_FALSE(r.options.execFile.has_value());
}

TEST(CommandLine, ReadsEveryOption) {
    auto r = parseCommandLine({"--app", "games/x", "--headless", "--frames", "10", "--set", "a=b=c", "--set",
                               "screen_width=720"});
    ASSERT_EQ(r.error, "");
    EXPECT_EQ(r.options.appDir, "games/x");
    EXPECT_TRUE(r.options.headless);
    EXPECT_EQ(r.options.frames, 10);
    // An ASSERT, because the indexing below would run past the end of a shorter list.
    ASSERT_EQ(r.options.sets.size(), 2u);
    // Only the first "=" separates key from value, so "a=b=c" gives "a" and "b=c".
    EXPECT_EQ(r.options.sets[0], (std::pair<std::string, std::string>{"a", "b=c"}));
    EXPECT_EQ(r.options.sets[1], (std::pair<std::string, std::string>{"screen_width", "720"}));
}

TEST(CommandLine, RenderDeviceAndScreenshots) {
    auto r = parseCommandLine({"--render", "gl", "--screenshot", "end.png", "--screenshot-on", "check resource",
                               "loading.png", "--screenshot-on", "shown", "panel.png"});
    ASSERT_EQ(r.error, "");
    ASSERT_EQ(r.options.sets.size(), 1u);
    EXPECT_EQ(r.options.sets[0], (std::pair<std::string, std::string>{"render", "gl"})) << "--render is the setting";
    EXPECT_EQ(r.options.screenshot, "end.png");
    ASSERT_EQ(r.options.screenshotsOn.size(), 2u);
    // Each --screenshot-on consumes two arguments, the text and then the file, and repeated
    // options keep their order.
    EXPECT_EQ(r.options.screenshotsOn[0], (std::pair<std::string, std::string>{"check resource", "loading.png"}));
    EXPECT_EQ(r.options.screenshotsOn[1], (std::pair<std::string, std::string>{"shown", "panel.png"}));
}

TEST(CommandLine, ExecTakesTheRestAsScriptArguments) {
    // Everything after the script's name belongs to the script, even words that look like host
    // options. "--frames x" and "--bogus" would be errors in front of --exec, so an empty error
    // here shows that parsing stopped there.
    auto r = parseCommandLine({"--headless", "--exec", "t.lua", "--frames", "x", "--bogus"});
    ASSERT_EQ(r.error, "");
    EXPECT_EQ(r.options.execFile, "t.lua");
    EXPECT_EQ(r.options.execArgs, (std::vector<std::string>{"--frames", "x", "--bogus"}));
    EXPECT_FALSE(r.options.frames.has_value());
}

TEST(CommandLine, ApiListingTakesItsFormat) {
    auto r = parseCommandLine({"--api", "--format", "luals"});
    ASSERT_EQ(r.error, "");
    EXPECT_TRUE(r.options.api);
    EXPECT_EQ(r.options.apiFormat, "luals");
    // Without --format the listing falls back to json.
    EXPECT_EQ(parseCommandLine({"--api"}).options.apiFormat, "json");
}

TEST(CommandLine, RejectsBadInputWithAMessage) {
    struct Case {
        std::vector<std::string> args;
        std::string inError;
    };
    // Each row pairs arguments with a piece of the expected message. "7x" shows that a number with
    // trailing characters is refused rather than cut to 7, and "=v" that a key may not be empty.
    std::vector<Case> cases = {
        {{"--frames"}, "--frames"},       {{"--frames", "-3"}, "--frames"}, {{"--frames", "7x"}, "--frames"},
        {{"--set", "novalue"}, "KEY=VALUE"}, {{"--set", "=v"}, "KEY=VALUE"}, {{"--app"}, "--app"},
        {{"--exec"}, "--exec"},           {{"--whatever"}, "unknown option '--whatever'"},
        {{"--format", "xml"}, "--format"}, {{"--api", "--exec", "t.lua"}, "cannot be used together"},
        {{"--render", "vulkan"}, "gl or null"}, {{"--render"}, "gl or null"}, {{"--screenshot"}, "PNG file"},
        {{"--screenshot-on", "text"}, "a text and a PNG file"},
    };
    for (auto& c : cases) {
        auto r = parseCommandLine(c.args);
        // An accepted list fails here too, since no fragment is found in an empty error. Printing
        // args[0] relies on every row having at least one argument.
        EXPECT_NE(r.error.find(c.inError), std::string::npos) << c.args[0] << ": " << r.error;
    }
}

}  // namespace
}  // namespace fern::app
