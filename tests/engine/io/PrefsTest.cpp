/*
 * Checks that Prefs keeps typed values across reopening, deletion, file damage and a killed
 * writer, and that it works in memory when it has no usable path. The persistence cases write
 * through one Prefs, let its scope close it, and open another on the same path, so the values read
 * back come from disk. Logged errors are caught by a LogCapture, which has to exist before the
 * Prefs whose opening may log them.
 */
#include "engine/io/Prefs.h"

#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <fstream>

#include <gtest/gtest.h>

#include "engine/core/Log.h"
#include "engine/io/Files.h"
#include "support/LogCapture.h"
#include "support/TempDir.h"

namespace fern {
namespace {

TEST(Prefs, ValuesSurviveReopening) {
    test::TempDir dir;
    auto path = dir / "prefs.db";
    // The length is given because the constructor would otherwise stop at the zero byte. The final
    // 0xff is not valid UTF-8, so the bytes must be stored untouched.
    const std::string binary("a\0b\xff", 4);
    {
        Prefs prefs(path);
        ASSERT_TRUE(prefs.isPersistent());
        prefs.setInt("level", 42);
        // The smallest int, written this way because 2147483648 does not fit in an int before the
        // minus is applied.
        prefs.setInt("negative", -2147483647 - 1);
        prefs.setFloat("volume", 0.75f);
        prefs.setString("name", "Ærøskøbing 北京");
        prefs.setString("binary", binary);
        prefs.setString("", "empty key");
        prefs.setInt("level", 43);  // replaces
    }
    Prefs prefs(path);
    EXPECT_EQ(prefs.getInt("level"), 43);
    EXPECT_EQ(prefs.getInt("negative"), -2147483647 - 1);
    EXPECT_FLOAT_EQ(prefs.getFloat("volume"), 0.75f);
    EXPECT_EQ(prefs.getString("name"), "Ærøskøbing 北京");
    EXPECT_EQ(prefs.getString("binary"), binary);
    EXPECT_EQ(prefs.getString(""), "empty key");
}

TEST(Prefs, ReadingAnotherTypeGivesTheDefault) {
    Prefs prefs;
    prefs.setInt("i", 7);
    prefs.setFloat("f", 1.5f);
    prefs.setString("s", "12");
    struct Case {
        const char* key;
        int asInt;
        float asFloat;
        const char* asString;
    };
    // Each row reads one key through the three getters. A value comes back only as the type it was
    // stored with; nothing is converted, so the string "12" read as an int gives the default -1.
    for (const Case& c : {Case{"i", 7, -1.0f, "dflt"}, Case{"f", -1, 1.5f, "dflt"},
                          Case{"s", -1, -1.0f, "12"}, Case{"absent", -1, -1.0f, "dflt"}}) {
        EXPECT_EQ(prefs.getInt(c.key, -1), c.asInt) << c.key;
        EXPECT_EQ(prefs.getFloat(c.key, -1.0f), c.asFloat) << c.key;
        EXPECT_EQ(prefs.getString(c.key, "dflt"), c.asString) << c.key;
        EXPECT_EQ(prefs.hasKey(c.key), std::string(c.key) != "absent") << c.key;
    }
    // A key holds one value, so storing another type replaces the old one and the int is gone.
    prefs.setString("i", "now text");
    EXPECT_EQ(prefs.getInt("i", -1), -1);
    EXPECT_EQ(prefs.getString("i"), "now text");
}

TEST(Prefs, DeletesArePersistent) {
    test::TempDir dir;
    auto path = dir / "prefs.db";
    {
        Prefs prefs(path);
        prefs.setInt("a", 1);
        prefs.setInt("b", 2);
        prefs.setInt("c", 3);
        prefs.deleteKey("b");
        // Deleting a key that was never set must do no harm.
        prefs.deleteKey("never-set");
        EXPECT_FALSE(prefs.hasKey("b"));
    }
    {
        Prefs prefs(path);
        EXPECT_TRUE(prefs.hasKey("a"));
        EXPECT_FALSE(prefs.hasKey("b"));
        EXPECT_EQ(prefs.getInt("c"), 3);
        prefs.deleteAll();
        // Set after deleteAll(), so it has to survive while a and c stay deleted.
        prefs.setInt("after", 9);
        prefs.save();
    }
    Prefs prefs(path);
    EXPECT_FALSE(prefs.hasKey("a"));
    EXPECT_FALSE(prefs.hasKey("c"));
    EXPECT_EQ(prefs.getInt("after"), 9);
}

TEST(Prefs, UnusablePathFallsBackToMemory) {
    test::TempDir dir;
    // A plain file sits where the path needs a folder, so the database cannot be created.
    std::ofstream(dir / "file") << "in the way";
    test::LogCapture log;
    Prefs prefs(dir / "file" / "prefs.db");
    EXPECT_FALSE(prefs.isPersistent());
    ASSERT_FALSE(log.errors().empty());
    EXPECT_NE(log.errors()[0].text.find("prefs.db"), std::string::npos) << log.errors()[0].text;
    prefs.setString("k", "v");
    EXPECT_EQ(prefs.getString("k"), "v");
    // Saving a store that lives in memory must do no harm.
    prefs.save();
}

TEST(Prefs, CorruptFileIsKeptAsideAndAFreshStoreStarts) {
    test::TempDir dir;
    auto path = dir / "prefs.db";
    const std::string garbage = "this is not a database, just bytes that happen to be here";
    // The second round finds prefs.db.corrupt already taken and must choose a new name, so the
    // file kept in the first round is not overwritten.
    for (const char* aside : {"prefs.db.corrupt", "prefs.db.corrupt.2"}) {
        ASSERT_TRUE(writeFileAtomic(path, garbage));
        test::LogCapture log;
        {
            Prefs prefs(path);
            EXPECT_TRUE(prefs.isPersistent());
            EXPECT_FALSE(prefs.hasKey("anything"));
            prefs.setInt("fresh", 1);
        }
        EXPECT_EQ(readTextFile(dir / aside).value_or(""), garbage) << aside;
        // One error per round, because each round has its own capture.
        ASSERT_EQ(log.errors().size(), 1u);
        EXPECT_NE(log.errors()[0].text.find(aside), std::string::npos) << log.errors()[0].text;
        EXPECT_EQ(Prefs(path).getInt("fresh"), 1);
    }
}

TEST(Prefs, DamagedPagesAreDetected) {
    test::TempDir dir;
    auto path = dir / "prefs.db";
    {
        Prefs prefs(path);
        // 2000 values of 100 bytes make at least 200000 bytes, far beyond the three 4096-byte
        // pages required below.
        for (int i = 0; i < 2000; ++i)
            prefs.setString("key" + std::to_string(i), std::string(100, 'v'));
        prefs.save();
    }
    auto bytes = readFile(path).value();
    ASSERT_GT(bytes.size(), 3 * 4096u);
    // The first page stays intact, so the file still begins like a proper database and the damage
    // has to be found further in.
    std::fill(bytes.begin() + 4096, bytes.end(), std::uint8_t{0xA5});  // every page after the first
    ASSERT_TRUE(writeFileAtomic(path, bytes));
    // These are SQLite's side files. A leftover log could supply good copies of the damaged pages.
    // remove() just returns false if a file is not there.
    std::filesystem::remove(dir / "prefs.db-wal");
    std::filesystem::remove(dir / "prefs.db-shm");

    test::LogCapture log;
    Prefs prefs(path);
    EXPECT_TRUE(prefs.isPersistent());
    EXPECT_FALSE(prefs.hasKey("key1"));
    EXPECT_TRUE(std::filesystem::exists(dir / "prefs.db.corrupt"));
    EXPECT_FALSE(log.errors().empty());
}

TEST(Prefs, SharedStoreFollowsTheDefaultPath) {
    test::TempDir dir;
    Prefs::setDefaultPath(dir / "one.db");
    Prefs::shared().setInt("where", 1);
    Prefs::setDefaultPath(dir / "two.db");
    // A new default path means another store, so the value set under the first path is not seen.
    EXPECT_FALSE(Prefs::shared().hasKey("where"));
    Prefs::shared().setInt("where", 2);
    // A separate Prefs on each path shows that the shared store wrote each value to the file that
    // was the default at the time.
    EXPECT_EQ(Prefs(dir / "one.db").getInt("where"), 1);
    EXPECT_EQ(Prefs(dir / "two.db").getInt("where"), 2);
    // An empty path moves the shared store into memory, so it no longer uses the temporary folder
    // when that is removed.
    Prefs::setDefaultPath({});
    EXPECT_FALSE(Prefs::shared().isPersistent());
}

// A child writes values one by one and reports each write that returned; it is killed at some point. Every
// reported value must be in the file afterwards, and the file must open cleanly.
TEST(Prefs, ValuesWrittenBeforeAKillSurvive) {
    test::TempDir dir;
    // The number of reports to wait for before the kill, so the writer is stopped right after its
    // start and also well into its work.
    for (int killAfter : {1, 40, 400}) {
        auto path = dir / ("killed-" + std::to_string(killAfter) + ".db");
        int fds[2];
        ASSERT_EQ(::pipe(fds), 0);
        pid_t child = ::fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            ::close(fds[0]);
            // Opened after the fork: an SQLite connection must not be carried into a child
            // process.
            Prefs prefs(path);
            if (!prefs.isPersistent()) ::_exit(2);
            for (int i = 0; i < 1000000; ++i) {
                prefs.setInt("int" + std::to_string(i), i);
                prefs.setString("text" + std::to_string(i), "value " + std::to_string(i));
                prefs.setFloat("counter", static_cast<float>(i));
                // The index is sent only after its three values have been set. It goes straight to
                // the pipe, so a kill cannot lose it in a program buffer, and a write this small
                // is not split.
                if (::write(fds[1], &i, sizeof i) != sizeof i) ::_exit(3);
            }
            ::_exit(0);
        }
        ::close(fds[1]);
        int last = -1;
        int value = 0;
        // Indexes start at 0, so killAfter reports have arrived once last is killAfter - 1. For 1
        // the loop reads a single index, 0.
        while (last + 1 < killAfter && ::read(fds[0], &value, sizeof value) == sizeof value)
            last = value;
        ::kill(child, SIGKILL);
        int status = 0;
        ASSERT_EQ(::waitpid(child, &status, 0), child);
        ASSERT_TRUE(WIFSIGNALED(status)) << "the writer ended on its own with " << WEXITSTATUS(status);
        // Takes the reports still in the pipe. The loop ends because no write end is left open:
        // the parent closed its own and the child's went with it.
        while (::read(fds[0], &value, sizeof value) == sizeof value)
            last = value;  // reported before the kill
        ::close(fds[0]);
        ASSERT_GE(last, killAfter - 1);

        test::LogCapture log;
        Prefs prefs(path);
        EXPECT_TRUE(prefs.isPersistent());
        // The message is evaluated only when the check fails, so front() is not called on an empty
        // list.
        EXPECT_TRUE(log.errors().empty()) << log.errors().front().text;
        EXPECT_FALSE(std::filesystem::exists(path.string() + ".corrupt"));
        for (int i = 0; i <= last; ++i) {
            ASSERT_EQ(prefs.getInt("int" + std::to_string(i), -1), i) << "killed after " << killAfter;
            ASSERT_EQ(prefs.getString("text" + std::to_string(i)), "value " + std::to_string(i));
        }
        // The counter may be ahead of the last report: with index 41 reported, the child may have
        // stored 42 and been killed before sending it.
        EXPECT_GE(prefs.getFloat("counter", -1.0f), static_cast<float>(last));
    }
}

}  // namespace
}  // namespace fern
