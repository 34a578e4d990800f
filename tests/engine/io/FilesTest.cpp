/*
 * Checks reading, atomic replacement, removal of leftover temporaries and directory creation
 * against a real temporary directory. Many cases write with writeFileAtomic(), read the file back
 * and then list the directory with entries(), so a stray temporary file fails the test just as
 * wrong content does. The flush step can be swapped for a test function, which passes what it saw
 * back through globals. Where a case needs a process limit or an ended process, a forked child
 * provides it, so the test process itself is unaffected.
 */
#include "engine/io/Files.h"

#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <fstream>
#include <iterator>
#include <string>

#include <gtest/gtest.h>

#include "support/TempDir.h"

namespace fern {
namespace {

// Sorted because directory_iterator promises no order. Dot files are included, so hidden
// temporaries show up as well.
std::vector<std::string> entries(const std::filesystem::path& dir) {
    std::vector<std::string> names;
    for (const auto& e : std::filesystem::directory_iterator(dir))
        names.push_back(e.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
}

// Repeatable data: 131 is odd, so any 256 bytes in a row hold each value once. The first are 7,
// 138 and 269 - 256 = 13.
std::vector<std::uint8_t> sampleBytes(std::size_t size) {
    std::vector<std::uint8_t> bytes(size);
    for (std::size_t i = 0; i < size; ++i)
        bytes[i] = static_cast<std::uint8_t>((i * 131 + 7) % 256);
    return bytes;
}

TEST(Files, WriteThenReadKeepsEveryByte) {
    test::TempDir dir;
    auto bytes = sampleBytes(200000);  // includes zero bytes and every byte value
    std::string error;
    ASSERT_TRUE(writeFileAtomic(dir / "data.bin", bytes, &error)) << error;
    auto read = readFile(dir / "data.bin", &error);
    ASSERT_TRUE(read.has_value()) << error;
    EXPECT_EQ(*read, bytes);
    EXPECT_EQ(entries(dir.path()), std::vector<std::string>{"data.bin"});
}

TEST(Files, ReplaceSwapsContentAndKeepsPermissions) {
    test::TempDir dir;
    auto target = dir / "save.json";
    // Longer than its replacement, so writing over it without truncating would leave a visible
    // tail.
    ASSERT_TRUE(writeFileAtomic(target, std::string_view("old content, longer than the new one")));
    ::chmod(target.c_str(), 0640);
    ASSERT_TRUE(writeFileAtomic(target, std::string_view("new")));
    EXPECT_EQ(readTextFile(target).value_or("?"), "new");
    struct stat st {};
    ASSERT_EQ(::stat(target.c_str(), &st), 0);
    // The mask drops the file type bits. The mode set by hand must carry over to the file that
    // takes the old one's place.
    EXPECT_EQ(st.st_mode & 0777, 0640u);
    EXPECT_EQ(entries(dir.path()), std::vector<std::string>{"save.json"});
}

TEST(Files, EmptyFileRoundTrips) {
    test::TempDir dir;
    ASSERT_TRUE(writeFileAtomic(dir / "empty", std::string_view()));
    auto read = readFile(dir / "empty");
    // An empty file is a successful read of no bytes, not a missing value.
    ASSERT_TRUE(read.has_value());
    EXPECT_TRUE(read->empty());
}

TEST(Files, ReadErrorsNameThePathAndReason) {
    test::TempDir dir;
    struct Case {
        std::filesystem::path path;
        std::string reason;
    };
    // On Linux a directory can be opened for reading and fails only when read, so this case covers
    // a later error than the missing file does.
    std::filesystem::create_directory(dir / "folder");
    for (const Case& c :
         {Case{dir / "missing.txt", "No such file"}, Case{dir / "folder", "Is a directory"}}) {
        std::string error;
        EXPECT_FALSE(readFile(c.path, &error).has_value()) << c.path;
        EXPECT_NE(error.find(c.path.string()), std::string::npos) << error;
        EXPECT_NE(error.find(c.reason), std::string::npos) << error;
        EXPECT_FALSE(readTextFile(c.path).has_value());
    }
}

TEST(Files, FailedReplaceLeavesTargetAndNoTemporaryFile) {
    test::TempDir dir;
    std::filesystem::create_directory(dir / "taken");
    // The file inside shows that a failed replacement neither empties nor removes the folder.
    std::ofstream(dir / "taken" / "inside") << "keep";
    struct Case {
        std::filesystem::path target;
    };
    for (const Case& c :
         {Case{dir / "taken"}, Case{dir / "no-such-folder" / "file"}, Case{dir / "taken" / ""}}) {
        std::string error;
        // Three ways to fail: the target is a directory, its parent does not exist, or it has no
        // file name after the slash. The listing below also shows that the missing parent was not
        // created.
        EXPECT_FALSE(writeFileAtomic(c.target, std::string_view("new"), &error)) << c.target;
        EXPECT_FALSE(error.empty());
    }
    EXPECT_TRUE(std::filesystem::is_directory(dir / "taken"));
    EXPECT_EQ(readTextFile(dir / "taken" / "inside").value_or("?"), "keep");
    EXPECT_EQ(entries(dir.path()), std::vector<std::string>{"taken"});
    EXPECT_EQ(entries(dir / "taken"), std::vector<std::string>{"inside"});
}

// A write that runs out of room half-way (here: a file size limit, which holds even for root) must leave the
// old file whole.
// The order that makes a replacement safe: every byte written, flushed, closed, and only then renamed over
// the target. The flush is replaced to look at the files at that moment, and to fail.
std::filesystem::path g_flushTarget;
// The hook is a plain function pointer and cannot capture anything, so its findings go into
// globals.
std::size_t g_flushTemporarySize = 0;
bool g_flushSawOldTarget = false;

// Stands in for the flush of the temporary file. fstat() counts only bytes already handed to the
// system, so data still held in a program buffer would make the size too small. Ending with the
// real fsync() lets the replacement go on normally.
int recordingFlush(int fd) {
    struct stat st {};
    ::fstat(fd, &st);
    g_flushTemporarySize = static_cast<std::size_t>(st.st_size);
    std::ifstream in(g_flushTarget);
    std::string content((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    g_flushSawOldTarget = content == "old";
    return ::fsync(fd);
}

// Fails the way fsync() does, with -1 and a reason in errno.
int failingFlush(int) {
    errno = EIO;
    return -1;
}

TEST(Files, ReplaceWritesFlushesClosesThenRenames) {
    test::TempDir dir;
    const auto path = dir / "target.bin";
    ASSERT_TRUE(writeFileAtomic(path, std::string_view("old")));
    g_flushTarget = path;
    const auto bytes = sampleBytes(100000);
    setTemporaryFlushForTesting(&recordingFlush);
    // EXPECT rather than ASSERT: a fatal failure would return before the hook is reset and leave
    // it in place for later tests.
    EXPECT_TRUE(writeFileAtomic(path, bytes));
    // Null brings back the normal flush.
    setTemporaryFlushForTesting(nullptr);
    EXPECT_EQ(g_flushTemporarySize, bytes.size()) << "the flush comes after every byte is written";
    EXPECT_TRUE(g_flushSawOldTarget) << "the rename comes after the flush";
    EXPECT_EQ(readFile(path), bytes);

    setTemporaryFlushForTesting(&failingFlush);
    std::string error;
    EXPECT_FALSE(writeFileAtomic(path, std::string_view("new"), &error));
    setTemporaryFlushForTesting(nullptr);
    EXPECT_NE(error.find("cannot flush"), std::string::npos) << error;
    EXPECT_EQ(readFile(path), bytes) << "a failed flush leaves the target as it was";
    EXPECT_EQ(entries(dir.path()), std::vector<std::string>{"target.bin"}) << "and no temporary file";
}

TEST(Files, WriteFailingMidwayKeepsOldContent) {
    test::TempDir dir;
    auto target = dir / "big.bin";
    ASSERT_TRUE(writeFileAtomic(target, std::string_view("the old content")));
    pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        // Going over the file size limit raises SIGXFSZ, which ends the process by default. With
        // the signal ignored, write() returns an error that the code under test can report.
        std::signal(SIGXFSZ, SIG_IGN);
        // The limit is 65536 bytes and the file 1048576, so the write starts well and fails
        // part-way. It is set in the child because a lowered hard limit cannot normally be raised
        // again.
        rlimit limit{64 * 1024, 64 * 1024};
        ::setrlimit(RLIMIT_FSIZE, &limit);
        std::string error;
        bool ok = writeFileAtomic(target, sampleBytes(1 << 20), &error);
        ::_exit(!ok && error.find("cannot write") != std::string::npos ? 0 : 1);
    }
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status));
    // The child exits with 0 only if the write failed and its error says "cannot write"; a success
    // or another error gives 1.
    EXPECT_EQ(WEXITSTATUS(status), 0) << "the oversized write should have failed with a write error";
    EXPECT_EQ(readTextFile(target).value_or("?"), "the old content");
    EXPECT_EQ(entries(dir.path()), std::vector<std::string>{"big.bin"});
}

// What a killed writer leaves is found by its name and its writer being gone; everything else stays.
TEST(Files, StaleTemporariesOfEndedWritersAreRemoved) {
    test::TempDir dir;
    // A child that ends at once supplies the id of a process that is gone. It has to be waited
    // for, since an unreaped child still counts as existing.
    pid_t ended = ::fork();
    ASSERT_GE(ended, 0);
    if (ended == 0) ::_exit(0);
    ASSERT_EQ(::waitpid(ended, nullptr, 0), ended);
    const std::string gone = std::to_string(ended);
    const std::string running = std::to_string(::getppid());
    const std::string self = std::to_string(::getpid());
    std::filesystem::create_directories(dir / "packs/deep");
    // The first three names qualify: a leading dot, ".tmp-", the id of an ended process and a
    // number. The others each miss something: their writer still runs, the dot is absent, or the
    // number is absent or not numeric. The last two are ordinary files.
    for (const std::string& name :
         {".a.ab.tmp-" + gone + "-0", "packs/.b.ab.tmp-" + gone + "-12", "packs/deep/.c.tmp-" + gone + "-3",
          ".d.ab.tmp-" + running + "-0", ".e.ab.tmp-" + self + "-0", "f.ab.tmp-" + gone + "-0",
          ".g.ab.tmp-" + gone, ".h.ab.tmp-" + gone + "-x", std::string("a.ab"), std::string("packs/b.ab")})
        ASSERT_TRUE(writeFileAtomic(dir / name, std::string_view("x"))) << name;
    // A link back to packs, which has to survive the clean-up.
    std::filesystem::create_symlink(dir / "packs", dir / "link");

    EXPECT_EQ(removeStaleTemporaries(dir.path()), 3u);
    EXPECT_EQ(entries(dir.path()), (std::vector<std::string>{".d.ab.tmp-" + running + "-0",
                                                             ".e.ab.tmp-" + self + "-0", ".g.ab.tmp-" + gone,
                                                             ".h.ab.tmp-" + gone + "-x", "a.ab",
                                                             "f.ab.tmp-" + gone + "-0", "link", "packs"}));
    EXPECT_EQ(entries(dir / "packs"), (std::vector<std::string>{"b.ab", "deep"}));
    EXPECT_TRUE(entries(dir / "packs/deep").empty());
    // A missing folder counts as nothing to remove.
    EXPECT_EQ(removeStaleTemporaries(dir / "missing"), 0u);
}

TEST(Files, EnsureDirectoryCreatesParentsAndRejectsFiles) {
    test::TempDir dir;
    std::string error;
    EXPECT_TRUE(ensureDirectory(dir / "a/b/c", &error)) << error;
    EXPECT_TRUE(std::filesystem::is_directory(dir / "a/b/c"));
    EXPECT_TRUE(ensureDirectory(dir / "a/b/c"));  // already there
    std::ofstream(dir / "file") << "x";
    // A file already has this name, so it cannot serve as a directory, nor can it be the parent of
    // one below.
    EXPECT_FALSE(ensureDirectory(dir / "file", &error));
    EXPECT_NE(error.find("file"), std::string::npos);
    EXPECT_FALSE(ensureDirectory(dir / "file" / "sub"));
}

}  // namespace
}  // namespace fern
