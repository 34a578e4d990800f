#include "app/FrameGuard.h"

#include <exception>
#include <stdexcept>
#include <string>

#include "engine/core/SceneObject.h"
#include "host/bridge/reporting/ReportingTestSupport.h"

namespace fern::app {
namespace {

using host::CatchException;
using host::test::ReportingTest;

// A component whose frame fails with a C++ exception.
class BrokenArmy : public Component {
public:
    FERN_OBJECT(BrokenArmy, Component)
    void update() override { throw std::length_error("army list overflow"); }
};

using FrameGuardTest = ReportingTest;

// The engine stops a component's exception at the component and logs it; the reporter makes it a FATAL entry
// that the send loop delivers, and the run goes on.
TEST_F(FrameGuardTest, AComponentsExceptionIsAFatalEntryAndTheRunGoesOn) {
    CatchException* r = reporter();
    ASSERT_TRUE(runFrameGuarded([&] { engine->step(kStep); }));
    SceneObject::create("Army")->addComponent<BrokenArmy>();
    for (int i = 0; i < 12; ++i)
        ASSERT_TRUE(runFrameGuarded([&] { engine->step(kStep); }));
    settle();
    auto uploads = server.uploads("logservice.php");
    ASSERT_EQ(uploads.size(), 1u);
    EXPECT_NE(uploads[0].body.find(
                  R"( [lua|FATAL]:{"content":"update of BrokenArmy on 'Army' threw: army list overflow")"),
              std::string::npos)
        << uploads[0].body;
    // Every frame failed the same way; the batch held it once.
    EXPECT_EQ(uploads[0].body.find("[lua|FATAL]"), uploads[0].body.rfind("[lua|FATAL]"));
    EXPECT_EQ(r->batch().size(), 1u);  // the frames after the upload failed again
}

// What escapes the frame itself ends the run; the reporter sends before the loop returns.
TEST_F(FrameGuardTest, AnExceptionEscapingAFrameIsSentAsFatalBeforeTheRunEnds) {
    CatchException* r = reporter();
    ASSERT_TRUE(runFrameGuarded([&] { engine->step(kStep); }));
    Log::error("earlier trouble");
    engine->addRenderCallback([] { throw std::length_error("render list overflow"); }, 0);

    EXPECT_FALSE(runFrameGuarded([&] { engine->step(kStep); }));
    // Sent at once: no further frame runs.
    auto uploads = server.uploads("logservice.php");
    ASSERT_EQ(uploads.size(), 1u);
    EXPECT_TRUE(uploads[0].query.starts_with("file=1700000000.log&bundle_name=com.fern.game&"));
    const std::string& body = uploads[0].body;
    EXPECT_NE(
        body.find(R"(1700000000 [lua|ERROR]:{"content":"DebugError","stacktrace":"\nearlier trouble"})"),
        std::string::npos)
        << body;
    EXPECT_NE(
        body.find(
            R"(1700000000 [lua|FATAL]:{"content":"std::length_error: render list overflow","stacktrace":")"),
        std::string::npos)
        << body;
    EXPECT_TRUE(r->batch().empty());
}

TEST_F(FrameGuardTest, AFrameThatEndsNormallySendsNothingAtOnce) {
    CatchException* r = reporter();
    ASSERT_TRUE(runFrameGuarded([&] { engine->step(kStep); }));
    Log::error("kept for the loop");
    EXPECT_TRUE(runFrameGuarded([&] { engine->step(kStep); }));
    settle();
    EXPECT_EQ(server.count(), 0u);
    EXPECT_EQ(r->batch().size(), 1u);
}

TEST_F(FrameGuardTest, TheTerminateHandlerReportsTheExceptionBeforeTheProcessAborts) {
    GTEST_FLAG_SET(death_test_style, "fast");  // the child's upload must reach this process's server
    reporter();
    step();
    EXPECT_DEATH(
        {
            installTerminateReporter();
            try {
                throw std::domain_error("supply line cut");
            } catch (...) {
                std::terminate();
            }
        },
        "fernhost: terminated: supply line cut");
    auto uploads = server.uploads("logservice.php");
    ASSERT_EQ(uploads.size(), 1u);
    EXPECT_NE(uploads[0].body.find(
                  R"( [lua|FATAL]:{"content":"std::domain_error: supply line cut","stacktrace":")"),
              std::string::npos)
        << uploads[0].body;
}

}  // namespace
}  // namespace fern::app
