#include "engine/io/FileWrite.h"

#include <chrono>
#include <thread>

#include <gtest/gtest.h>

#include "engine/core/FrameHooks.h"
#include "engine/core/Log.h"
#include "engine/io/Files.h"
#include "support/TempDir.h"

namespace fern {
namespace {

// Runs frames until the write is handed over; the bound only keeps a broken build from hanging.
void runFramesUntilDone(const FileWrite& write) {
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
    EXPECT_FALSE(write->isDone());
    EXPECT_EQ(calls, 0);

    runFramesUntilDone(*write);
    ASSERT_TRUE(write->isDone());
    EXPECT_TRUE(write->ok());
    EXPECT_TRUE(write->error().empty());
    EXPECT_EQ(calls, 1);
    EXPECT_EQ(callbackThread, std::this_thread::get_id());
    FrameHooks::runAll();
    EXPECT_EQ(calls, 1);
}

TEST(FileWrite, FailureIsReportedWithTheReason) {
    test::TempDir dir;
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
        writes.push_back(FileWrite::start(target, std::to_string(i), [&finished, i](const FileWrite& w) {
            EXPECT_TRUE(w.ok()) << w.error();
            finished.push_back(i);
        }));
    }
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
    ASSERT_TRUE(FileWrite::waitUntilDone(*first, 60));
    EXPECT_TRUE(first->ok());
    FileWrite::waitAll();
    EXPECT_TRUE(second->isDone());
    EXPECT_EQ(readFile(dir / "b").value_or(std::vector<std::uint8_t>{}),
              (std::vector<std::uint8_t>{0, 1, 2}));
}

}  // namespace
}  // namespace fern
