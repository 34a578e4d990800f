/*
 * Checks FileWrite, which writes files on a worker thread and hands each result over on the main
 * thread. The cases start writes and then complete them by running frame hooks, by waiting
 * explicitly, or by leaving them to process exit. The last two tests are a pair: one starts this
 * test binary again to run the other as a child, then reads the file that the child had queued.
 */
#include "engine/io/FileWrite.h"

#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "engine/core/FrameHooks.h"
#include "engine/core/Log.h"
#include "engine/io/Files.h"
#include "support/TempDir.h"

namespace fern {
namespace {

// Runs frames until the write is handed over; the bound only keeps a broken build from hanging.
void runFramesUntilDone(const FileWrite& write) {
    // With a sleep of 1 ms per round the bound is at least 20 seconds; the sleep also gives the
    // worker time to run.
    for (int frame = 0; frame < 20000 && !write.isDone(); ++frame) {
        FrameHooks::runAll();
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
}

TEST(FileWrite, ResultArrivesOnTheMainThreadInAFrame) {
    test::TempDir dir;
    auto target = dir / "save.dat";
    int calls = 0;
    std::thread::id callbackThread;
    // The callback captures locals by reference, so the write has to be handed over before this
    // test returns.
    auto write = FileWrite::start(target, std::string_view("saved"), [&](const FileWrite& w) {
        ++calls;
        callbackThread = std::this_thread::get_id();
        EXPECT_TRUE(w.isDone());
    });
    // The worker finishes on its own, but nothing is reported before the main thread runs a frame.
    for (int i = 0; i < 20000 && readTextFile(target).value_or("") != "saved"; ++i) {
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    ASSERT_EQ(readTextFile(target).value_or(""), "saved");
    // The bytes are already on disk, yet the write does not count as done: that changes only when
    // a frame hands the result over.
    EXPECT_FALSE(write->isDone());
    EXPECT_EQ(calls, 0);

    runFramesUntilDone(*write);
    ASSERT_TRUE(write->isDone());
    EXPECT_TRUE(write->ok());
    EXPECT_TRUE(write->error().empty());
    EXPECT_EQ(calls, 1);
    EXPECT_EQ(callbackThread, std::this_thread::get_id());
    // One more frame shows that the callback is not called again.
    FrameHooks::runAll();
    EXPECT_EQ(calls, 1);
}

TEST(FileWrite, FailureIsReportedWithTheReason) {
    test::TempDir dir;
    // A directory already has the target's name, so no file can be put there.
    std::filesystem::create_directory(dir / "taken");
    Log::setStderr(false);
    auto write = FileWrite::start(dir / "taken", std::string_view("x"));
    runFramesUntilDone(*write);
    Log::setStderr(true);
    ASSERT_TRUE(write->isDone());
    EXPECT_FALSE(write->ok());
    EXPECT_NE(write->error().find((dir / "taken").string()), std::string::npos) << write->error();
    EXPECT_TRUE(std::filesystem::is_directory(dir / "taken"));
}

TEST(FileWrite, WritesToOnePathLandInStartOrder) {
    test::TempDir dir;
    auto target = dir / "state";
    std::vector<int> finished;
    std::vector<std::shared_ptr<FileWrite>> writes;
    for (int i = 0; i < 30; ++i) {
        // i is captured by value because the loop moves on before the callback runs. The callbacks
        // run on the main thread, so finished needs no lock.
        writes.push_back(FileWrite::start(target, std::to_string(i), [&finished, i](const FileWrite& w) {
            EXPECT_TRUE(w.ok()) << w.error();
            finished.push_back(i);
        }));
    }
    // Waiting for the last write is enough: results come in start order, so the other 29 have been
    // handed over by then.
    runFramesUntilDone(*writes.back());
    ASSERT_EQ(finished.size(), 30u);
    for (int i = 0; i < 30; ++i)
        EXPECT_EQ(finished[i], i);
    EXPECT_EQ(readTextFile(target).value_or(""), "29");
}

TEST(FileWrite, WaitingWithoutFrames) {
    test::TempDir dir;
    auto first = FileWrite::start(dir / "a", std::string_view("1"));
    auto second = FileWrite::start(dir / "b", std::vector<std::uint8_t>{0, 1, 2});
    // No frame hooks are run in this test, so the waiting calls themselves have to complete the
    // writes.
    ASSERT_TRUE(FileWrite::waitUntilDone(*first, 60));
    EXPECT_TRUE(first->ok());
    FileWrite::waitAll();
    EXPECT_TRUE(second->isDone());
    EXPECT_EQ(readFile(dir / "b").value_or(std::vector<std::uint8_t>{}),
              (std::vector<std::uint8_t>{0, 1, 2}));
}

// Run as its own process by the test below (the variable names the file): queues a large write and exits at
// once, leaving the write to the worker's shutdown.
TEST(FileWrite, ExitingChildProcess) {
    const char* path = std::getenv("FERN_FILEWRITE_CHILD_PATH");
    // In an ordinary run the variable is unset and the test skips, so it does not end the whole
    // test process.
    if (!path) GTEST_SKIP() << "only run by QueuedWritesLandWhenTheProcessExitsAtOnce";
    std::vector<std::uint8_t> bytes(8 * 1024 * 1024);
    // A repeating byte pattern, cut to 8 bits: index 0 gives 3, index 36 gives 255 and index 37
    // gives 262 - 256 = 6. The parent recomputes it to find missing or misplaced data.
    for (std::size_t i = 0; i < bytes.size(); ++i)
        bytes[i] = static_cast<std::uint8_t>(i * 7 + 3);
    FileWrite::start(path, std::move(bytes));
    // std::exit() still runs exit handlers and static destructors, which is where the pending
    // write can be finished; _exit() would skip them.
    std::exit(0);
}

TEST(FileWrite, QueuedWritesLandWhenTheProcessExitsAtOnce) {
    test::TempDir dir;
    const std::string path = (dir / "saved.bin").string();
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        // A fresh program image: the child owns no copy of this process's worker thread.
        setenv("FERN_FILEWRITE_CHILD_PATH", path.c_str(), 1);
        // On Linux /proc/self/exe is the running test binary, and the filter picks the one child
        // test.
        execl("/proc/self/exe", "/proc/self/exe", "--gtest_filter=FileWrite.ExitingChildProcess", nullptr);
        // Reached only if execl() failed. _exit() leaves without running the exit handlers copied
        // from the parent.
        _exit(127);
    }
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status));
    // A skipped test would also exit with 0, so the proof lies in the file's contents, checked
    // next.
    ASSERT_EQ(WEXITSTATUS(status), 0);
    const auto bytes = readFile(path);
    ASSERT_TRUE(bytes) << "the queued write was lost at exit";
    ASSERT_EQ(bytes->size(), 8u * 1024 * 1024);
    bool same = true;
    for (std::size_t i = 0; i < bytes->size() && same; ++i)
        same = (*bytes)[i] == static_cast<std::uint8_t>(i * 7 + 3);
    EXPECT_TRUE(same);
}

}  // namespace
}  // namespace fern
