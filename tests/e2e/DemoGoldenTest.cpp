#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "engine/render/gl/GlDevice.h"
#include "support/GoldenImage.h"
#include "support/TempDir.h"

namespace fern::test {
namespace {

struct ScreenCase {
    const char* name;
    int width;
    int height;
};

class DemoGoldenTest : public ::testing::TestWithParam<ScreenCase> {};

// One run of the main job (the demo packed, served on loopback and booted through the update flow) on the
// headless gl device: the frame drawn when the update asks the game server for the versions shows the
// loading screen; the last frame shows the demo panel.
TEST_P(DemoGoldenTest, LoadingScreenAndDemoPanel) {
    std::string error;
    if (!GlDevice::createHeadless({}, &error)) GTEST_SKIP() << "no EGL device on this machine: " << error;
    const ScreenCase& screen = GetParam();
    TempDir dir;
    const std::filesystem::path loading = dir.path() / "loading.png", panel = dir.path() / "panel.png";
    const std::string command = "FERN_RUN_PLAY=0 FERN_RUN_WORK='" + (dir.path() / "run").string() + "' '" FERN_SOURCE_DIR
                                "/scripts/run-demo' '" FERN_BINARY_DIR "' --render gl --set screen_width=" +
                                std::to_string(screen.width) + " --set screen_height=" +
                                std::to_string(screen.height) + " --screenshot '" + panel.string() +
                                "' --screenshot-on 'check resource version:' '" + loading.string() + "' >'" +
                                (dir.path() / "run.log").string() + "' 2>&1";
    ASSERT_EQ(std::system(command.c_str()), 0) << "the main job failed; see " << (dir.path() / "run.log");
    const std::filesystem::path goldens = std::filesystem::path(FERN_SOURCE_DIR) / "tests/e2e/goldens";
    // Text edges are where rasterisers differ: a channel may be 24 off on up to 1% of the pixels.
    const GoldenTolerance tolerance{24, 0.01};
    expectMatchesGolden(readPngFile(loading), goldens, std::string("loading_") + screen.name, tolerance);
    expectMatchesGolden(readPngFile(panel), goldens, std::string("panel_") + screen.name, tolerance);
}

INSTANTIATE_TEST_SUITE_P(Screens, DemoGoldenTest,
                         ::testing::Values(ScreenCase{"1080x1920", 1080, 1920}, ScreenCase{"1334x750", 1334, 750}),
                         [](const auto& info) { return std::string(info.param.name == std::string("1080x1920")
                                                                       ? "Portrait" : "Landscape"); });

// The demo game played from its first frame, as ./scripts/run plays it, on the headless gl device: the boot
// through the update from the loopback server, then the scripted round through the screen (the menu in Arabic
// and back, the level list scrolled to level 150, level 1 won with a drawn route and the circle gesture, the
// rewarded video, a purchase, the debug panel's error) and a second start of the host, whose profile must hold
// the round's progress. Six screenshots against the PNG files in goldens/; the crash-log server must have
// stored the deliberate error.
TEST(DemoGameTest, PlaysARoundAndKeepsTheProgressAcrossARestart) {
    std::string error;
    if (!GlDevice::createHeadless({}, &error)) GTEST_SKIP() << "no EGL device on this machine: " << error;
    TempDir dir;
    const std::filesystem::path shots = dir.path() / "shots", run = dir.path() / "run", log = dir.path() / "run.log";
    const std::string command = "FERN_RUN_RESTART=1 FERN_RUN_SHOTS='" + shots.string() + "' FERN_RUN_WORK='" +
                                run.string() + "' '" FERN_SOURCE_DIR "/scripts/run-demo' '" FERN_BINARY_DIR
                                "' --render gl --set screen_width=360 --set screen_height=640 >'" + log.string() +
                                "' 2>&1";
    ASSERT_EQ(std::system(command.c_str()), 0) << "the round failed; see " << log;

    std::ifstream in(log);
    const std::string output((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    for (const char* line : {"Fernwick: language loaded: arab", "level list: level 150 shown",
                             "Fernwick: battle: shield raised", "Fernwick: battle: every unit arrived; 3 stars",
                             "Fernwick: result: the video doubled the reward to 70 coins",
                             "Fernwick: purchase sim-order-1: OrvOnPaySuccess",
                             "==> restarting the host: the progress is kept", "Fernwick: profile: 3 stars, 70 coins, 100 gems"})
        EXPECT_NE(output.find(line), std::string::npos) << "no \"" << line << "\" in " << log;

    bool reported = false;
    std::error_code ec;
    for (const auto& entry : std::filesystem::directory_iterator(run / "published/server/crash-logs", ec)) {
        std::ifstream file(entry.path(), std::ios::binary);
        const std::string body((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
        reported = reported || body.find("deliberate script error from the debug panel") != std::string::npos;
    }
    EXPECT_TRUE(reported) << "the crash-log server did not store the debug panel's error";

    const std::filesystem::path goldens = std::filesystem::path(FERN_SOURCE_DIR) / "tests/e2e/goldens";
    const GoldenTolerance tolerance{24, 0.01};
    for (const char* moment : {"menu", "menu_arabic", "levels_150", "battle", "result", "restarted"})
        expectMatchesGolden(readPngFile(shots / (std::string(moment) + ".png")), goldens,
                            std::string("game_") + moment, tolerance);
}

}  // namespace
}  // namespace fern::test
