/*
 * Follows error batches and crash files from the reporter to a loopback server under failures,
 * hangs, lost network and application events. Tests boot the reporter, run one step so that it
 * starts, then log errors and move game time forward. An entry moves from the batch to the
 * in-flight set when it is sent, and returns to the batch if the upload fails or times out. Game
 * time and real network time are separate: a settled step lets transfers finish, while step(false)
 * leaves them pending.
 */
#include <filesystem>
#include <fstream>
#include <string>

#include "ReportingTestSupport.h"
#include "host/core/AndroidInterface.h"

namespace fern::host::test {
namespace {

using namespace std::string_literals;
using Mode = CrashLogServer::Mode;

TEST_F(ReportingTest, AFailedUploadIsSentAgainByTheNextLoopStep) {
    CatchException* r = reporter();
    server.setMode(kBatch, Mode::Fail);
    step();
    Log::error("keep me");
    // A copy taken before sending, so that the same entries can be recognised first in flight and
    // later back in the batch.
    ErrorMessages queued = r->batch();
    double first = advanceUntilUploads(1);
    EXPECT_DOUBLE_EQ(first, 6.0);
    EXPECT_EQ(r->inFlight(), queued);  // the answer is looked at a second later
    advance(1.0);
    // The HTTP 500 puts the entries back unchanged, which is why the second upload below has the
    // same body as the first.
    EXPECT_EQ(r->batch(), queued);
    EXPECT_TRUE(r->inFlight().empty());
    EXPECT_TRUE(log.contains("---------Send Data Complete---------HTTP 500"));

    server.setMode(kBatch, Mode::Accept);
    double second = advanceUntilUploads(2);
    EXPECT_DOUBLE_EQ(second - first, CatchException::WAIT_TIME);
    auto uploads = server.uploads(kBatch);
    ASSERT_EQ(uploads.size(), 2u);
    EXPECT_EQ(uploads[1].body, uploads[0].body);
    advance(1.0);
    EXPECT_TRUE(r->batch().empty());
    EXPECT_TRUE(r->inFlight().empty());
}

TEST_F(ReportingTest, AnUnansweredUploadTimesOutAfterFiftySecondsOfGameTime) {
    CatchException* r = reporter();
    server.setMode(kBatch, Mode::Hang);
    // Settling stays off in this test: a hung transfer never becomes idle, so every settle would
    // run through all 10000 passes of pumpUntil.
    step(false);
    Log::error("lost in the network");
    while (r->inFlight().empty() && time() < 10)
        step(false);
    EXPECT_DOUBLE_EQ(time(), 6.0);
    // The request is in flight by game time, but the server sees it only once the transfer has
    // been pumped in real time.
    ASSERT_TRUE(pumpUntil([&] { return server.count() == 1; }));
    // Loop steps meanwhile find the upload in flight and send nothing more.
    advance(50.5, false);  // 56.5: the deadline (56) is reached, not yet passed at a poll
    EXPECT_EQ(server.count(), 1u);
    EXPECT_FALSE(r->inFlight().empty());
    EXPECT_TRUE(r->batch().empty());
    advance(0.5, false);  // 57: the poll after the deadline gives up
    EXPECT_TRUE(r->inFlight().empty());
    EXPECT_EQ(r->batch().size(), 1u);
    // A timeout is not a completed upload, so the completion line must be missing although the
    // entry is back in the batch.
    EXPECT_FALSE(log.contains("---------Send Data Complete---------"));
    advance(3.0, false);  // 60: the next loop step sends again
    EXPECT_FALSE(r->inFlight().empty());
    EXPECT_TRUE(pumpUntil([&] { return server.count() == 2; }));
}

TEST_F(ReportingTest, NothingIsSentWhileTheNetworkIsOff) {
    CatchException* r = reporter();
    engine->application().setInternetReachability(NetworkReachability::NotReachable);
    step();
    for (int i = 0; i < 5; ++i)
        Log::error("offline " + std::to_string(i));
    // A pause normally sends at once, so this shows that the network check covers that path as
    // well as the loop.
    engine->sendApplicationPause(true);
    advance(30.0);
    EXPECT_EQ(server.count(), 0u);
    EXPECT_EQ(r->batch().size(), 5u);

    engine->application().setInternetReachability(NetworkReachability::ViaCarrierDataNetwork);
    // Once the network is back, one loop interval is enough to get all five held entries out in a
    // single upload.
    advanceUntilUploads(1, CatchException::WAIT_TIME);
    ASSERT_EQ(server.count(), 1u);
    EXPECT_NE(server.uploads()[0].body.find("offline 0"), std::string::npos);
    EXPECT_NE(server.uploads()[0].body.find("offline 4"), std::string::npos);
}

TEST_F(ReportingTest, PauseResumeAndQuitSendAtOnce) {
    CatchException* r = reporter();
    step();
    Log::error("before pause");
    engine->sendApplicationPause(true);
    settle();
    ASSERT_EQ(server.count(), 1u);
    // The answer to an upload is looked at a second later. Without this pause the first batch
    // would still count as in flight when the resume asks for the next send.
    advance(1.0);
    Log::error("before resume");
    engine->sendApplicationPause(false);
    settle();
    ASSERT_EQ(server.count(), 2u);
    advance(1.0);
    Log::error("before quit");
    engine->sendApplicationQuit();
    settle();
    EXPECT_FALSE(r->sendLoopRunning());
    ASSERT_EQ(server.count(), 3u);
    EXPECT_NE(server.uploads()[2].body.find("before quit"), std::string::npos);
    // The loop is over: nothing goes out any more by itself.
    Log::error("after quit");
    advance(20.0);
    EXPECT_EQ(server.count(), 3u);
}

TEST_F(ReportingTest, DisabledSendingEndsTheLoopAndEnablingRestartsIt) {
    CatchException* r = reporter();
    step();
    r->SetSendErrorStatus(false);
    Log::error("held back");
    // With sending disabled, not even a pause may send the held entry.
    engine->sendApplicationPause(true);
    advance(20.0);
    EXPECT_EQ(server.count(), 0u);
    EXPECT_FALSE(r->sendLoopRunning());
    r->SetSendErrorStatus(true);
    // No step is taken here: enabling alone starts the loop and its first send, and settle only
    // lets that transfer finish.
    settle();
    EXPECT_TRUE(r->sendLoopRunning());
    EXPECT_EQ(server.count(), 1u);  // the new loop's first step
}

TEST_F(ReportingTest, WithoutAServerNothingIsSentAndTheBatchStaysBounded) {
    CatchException* r = reporter({{"crash_log_url", ""}});
    step();
    for (int i = 0; i < 60; ++i) {
        // The clock moves on by one millisecond per message, so the 60 errors carry different
        // times.
        now = kNow + i;
        Log::error("e" + std::to_string(i));
    }
    advance(13.0);
    EXPECT_EQ(server.count(), 0u);
    EXPECT_LE(r->batch().size(), static_cast<std::size_t>(CatchException::MAX_ERROR_COUNT));
    EXPECT_TRUE(log.contains(LogLevel::Warning, "no crash-log server is set"));
}

// Adds a crash folder inside the temporary application folder. Tests fill it before the reporter's
// first step, because the upload routine looks for files when it starts.
class CrashFileTest : public ReportingTest {
protected:
    // Binary mode and a std::string keep the bytes exact, including the NUL inside "second\0dump".
    void writeCrash(const std::string& name, const std::string& bytes) {
        std::filesystem::create_directories(app / "crash");
        std::ofstream(app / "crash" / name, std::ios::binary) << bytes;
    }
    bool exists(const std::string& name) const { return std::filesystem::exists(app / "crash" / name); }
    std::string crashDir() const { return (app / "crash").string(); }
};

// The files are written as b then a, but the uploads must come as a then b. The text file and the
// folder named sub.crash have to be passed over.
TEST_F(CrashFileTest, FilesAreUploadedOneAfterTheOtherAndDeletedAfterSuccess) {
    writeCrash("b.crash", "second\0dump"s);
    writeCrash("a.crash", "first dump");
    writeCrash("notes.txt", "not a crash file");
    std::filesystem::create_directories(app / "crash" / "sub.crash");
    server.setMode(kCrash, Mode::Hold);
    reporter({{"crash_dir", crashDir()}});
    // With the server in Hold mode the answer does not come until release(), so this step must not
    // wait for the transfer to finish.
    step(false);
    ASSERT_TRUE(pumpUntil([&] { return server.count() == 1; }));
    EXPECT_TRUE(log.contains("Crash Dir " + crashDir()));
    // While the first upload runs, the second waits and nothing is deleted.
    advance(3.0, false);
    EXPECT_EQ(server.count(), 1u);
    EXPECT_TRUE(exists("a.crash"));
    server.release();
    server.setMode(kCrash, Mode::Accept);
    advanceUntilUploads(2);
    // The second file is deleted only after its answer has been looked at, so time has to move on
    // past the upload itself.
    advance(1.0);

    auto uploads = server.uploads(kCrash);
    ASSERT_EQ(uploads.size(), 2u);
    // The processor setting "ARM64 FP ASIMD" reaches the query as ARM64-FP-ASIMD, with dashes for
    // the spaces.
    EXPECT_TRUE(
        uploads[0].query.starts_with("file=a.crash&bundle_name=com.fern.game&cpuabi=ARM64-FP-ASIMD&"));
    EXPECT_EQ(uploads[0].body, "first dump");
    EXPECT_TRUE(uploads[1].query.starts_with("file=b.crash&"));
    EXPECT_EQ(uploads[1].body, "second\0dump"s);
    EXPECT_FALSE(exists("a.crash"));
    EXPECT_FALSE(exists("b.crash"));
    EXPECT_TRUE(exists("notes.txt"));
    EXPECT_TRUE(log.contains("Sucess upload crash file " + (app / "crash" / "a.crash").string()));
    EXPECT_TRUE(log.errors().empty()) << log.errors().front().text;
}

TEST_F(CrashFileTest, AFailedUploadLeavesTheFileForTheNextStart) {
    writeCrash("only.crash", "dump");
    server.setMode(kCrash, Mode::Fail);
    CatchException* r = reporter({{"crash_dir", crashDir()}});
    step();
    advance(2.0);
    // One attempt only: the file is not sent again during the two seconds after the failure, and
    // it stays on disk.
    EXPECT_EQ(server.uploads(kCrash).size(), 1u);
    EXPECT_TRUE(exists("only.crash"));
    EXPECT_TRUE(
        log.contains(LogLevel::Error, "Upload Failed Crash File " + (app / "crash" / "only.crash").string()));
    // The failure is an error log like any other, so it goes out with the next batch.
    EXPECT_FALSE(r->batch().empty());
}

TEST_F(CrashFileTest, UploadsWaitForTheNetwork) {
    writeCrash("a.crash", "dump");
    reporter({{"crash_dir", crashDir()}});
    // The network can be switched off only after boot has made the engine, and must be off before
    // the first step starts the routine.
    engine->application().setInternetReachability(NetworkReachability::NotReachable);
    step();
    advance(20.0);
    EXPECT_EQ(server.count(), 0u);
    engine->application().setInternetReachability(NetworkReachability::ViaLocalAreaNetwork);
    advanceUntilUploads(1, CatchException::WAIT_TIME);
    advance(1.0);
    EXPECT_EQ(server.uploads(kCrash).size(), 1u);
    EXPECT_FALSE(exists("a.crash"));
}

TEST_F(CrashFileTest, DirectoryCasesAreLoggedAndEndTheRoutine) {
    struct Case {
        const char* name;
        std::string dir;
        LogLevel level;
        std::string line;
    };
    const Case cases[] = {
        {"no setting", "", LogLevel::Info, "Empty Crash Dir "},
        {"missing folder", "/nonexistent/crashes", LogLevel::Warning,
         "Invalid Crash Dir /nonexistent/crashes"},
        {"no crash files", "(empty)", LogLevel::Info, "Not Has Android Crash File"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case needs its own engine and reporter, and a cleared log, or a line from the case
        // before could satisfy the check.
        engine.reset();
        log.clear();
        std::string dir = c.dir;
        // The marker stands for a folder that exists but holds nothing; its path depends on the
        // temporary folder, so it is built here.
        if (dir == "(empty)") {
            std::filesystem::create_directories(app / "empty");
            dir = (app / "empty").string();
        }
        reporter({{"crash_dir", dir}});
        advance(1.0);
        EXPECT_TRUE(log.contains(c.level, c.line));
        EXPECT_EQ(server.count(), 0u);
    }
}

TEST_F(CrashFileTest, OnAndroidTheCrashReporterNamesTheFolder) {
    writeCrash("native.crash", "tombstone");
    ScriptedJavaBridge& java = android();
    // The Java answer must win over the crash_dir setting, which points to a folder that does not
    // hold the file.
    java.answer(AndroidInterface::kCrashReporterClass, "CrashLogPath", JavaValue(crashDir()));
    java.answer(AndroidInterface::kCrashReporterClass, "Crash", JavaValue());
    CatchException* r = reporter({{"platform", "android"}, {"crash_dir", "/ignored/on/phones"}});
    step();
    advance(1.0);
    EXPECT_EQ(server.uploads(kCrash).size(), 1u);
    EXPECT_FALSE(exists("native.crash"));
    r->CrashNative();
    EXPECT_TRUE(log.contains("CrashNative"));
    EXPECT_EQ(java.callsTo(AndroidInterface::kCrashReporterClass, "Crash").size(), 1u);
}

TEST_F(CrashFileTest, AMissingCrashReporterIsAnErrorAndSkipsTheUpload) {
    writeCrash("native.crash", "tombstone");
    android();  // a Java side without the crash reporter class
    CatchException* r = reporter({{"platform", "android"}});
    step();
    advance(1.0);
    EXPECT_TRUE(log.contains(LogLevel::Error, "cannot get the crash directory"));
    EXPECT_EQ(server.count(), 0u);
    EXPECT_TRUE(exists("native.crash"));
    // The folder error is logged during the reporter's first frame, and the reporter is already
    // listening by then.
    EXPECT_EQ(r->batch().size(), 1u);  // the error itself is reported
}

}  // namespace
}  // namespace fern::host::test
