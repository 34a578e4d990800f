#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>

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
    const std::string command = "FERN_RUN_WORK='" + (dir.path() / "run").string() + "' '" FERN_SOURCE_DIR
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

}  // namespace
}  // namespace fern::test
