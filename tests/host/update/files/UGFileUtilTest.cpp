/*
 * Pins down UGFileUtil's behaviour in two groups. The text tests need no files and cover path
 * joining, cutting a text to a width and digests. The fixture tests work in a temporary folder,
 * where the steps of a test often build on each other: a file that is written, renamed and moved
 * early is the input of later checks. Many checks concern missing files, existing targets and
 * names that would leave their folder.
 */
#include <gtest/gtest.h>

#include <filesystem>

#include "host/update/UGFileUtil.h"
#include "support/LogCapture.h"
#include "support/TempDir.h"

namespace fern::host {
namespace {

namespace fs = std::filesystem;
using Strings = std::vector<std::string>;

class UGFileUtilTest : public ::testing::Test {
protected:
    std::string at(const std::string& relative) const { return (dir / relative).string(); }
    fern::test::LogCapture log;
    fern::test::TempDir dir;
};

TEST(UGFileUtilText, CombineAndPathCombine) {
    EXPECT_EQ(UGFileUtil::Combine("a\\b//", "c"), "a/b/c");
    EXPECT_EQ(UGFileUtil::Combine("root/", "x\\y"), "root/x/y");
    // Empty parts are skipped, the base included. Joining them anyway would give a leading slash
    // and so an absolute path.
    EXPECT_EQ(UGFileUtil::PathCombine("", {"x", "", "y"}), "x/y");
    EXPECT_EQ(UGFileUtil::PathCombine("r", {"", "y"}), "r/y");
    EXPECT_EQ(UGFileUtil::PathCombine("r/", {"y"}), "r/y");
}

TEST(UGFileUtilText, PartsThatWouldLeaveTheFolderAreRefused) {
    fern::test::LogCapture log;
    // Covers a direct climb, a climb hidden behind a real step (into a, then up twice), the
    // backslash forms, absolute paths and a drive letter.
    for (const char* bad : {"../x", "a/../../x", "..\\x", "/etc/passwd", "\\x", "C:/x"}) {
        EXPECT_EQ(UGFileUtil::Combine("base", bad), "") << bad;
        EXPECT_EQ(UGFileUtil::PathCombine("base", {bad}), "") << bad;
    }
    // Two dots inside a name are no step up, so the test must be made on whole parts and not on
    // the text "..".
    EXPECT_EQ(UGFileUtil::Combine("base", "a..b/c"), "base/a..b/c");
    EXPECT_TRUE(log.contains(LogLevel::Error, "Combine: refused"));
}

TEST(UGFileUtilText, GetStringForLenCountsWideCharactersTwice) {
    const std::string wide = "\xE4\xB8\xAD\xE6\x96\x87";  // two CJK characters
    // A character is taken while the count before it is below the limit. The first counts 2, which
    // is below 3, so the second is taken whole and the total reaches 4.
    EXPECT_EQ(UGFileUtil::GetStringForLen(wide, 3), wide);
    // The first character already brings the count to 2, so the second is left out.
    EXPECT_EQ(UGFileUtil::GetStringForLen(wide, 2), "\xE4\xB8\xAD");
    EXPECT_EQ(UGFileUtil::GetStringForLen("abcdef", 3), "abc");
    // The count is 1 after "a", so the next character is still taken and b is not. The literal is
    // split because b is a hex digit and would otherwise join the \xBF escape.
    EXPECT_EQ(UGFileUtil::GetStringForLen("a\xC3\xBF"
                                          "b",
                                          2),
              "a\xC3\xBF");  // U+00FF counts 2
    EXPECT_EQ(UGFileUtil::GetStringForLen("ab", 0), "");
    EXPECT_EQ(UGFileUtil::GetStringForLen("\xE4\xB8", 5), "\xE4\xB8");  // cut short: bytes count alone
}

TEST(UGFileUtilText, Md5) {
    EXPECT_EQ(UGFileUtil::MD5EncryptString("abc", false), "900150983cd24fb0d6963f7d28e17f72");
    EXPECT_EQ(UGFileUtil::MD5EncryptString("abc", true), "900150983CD24FB0D6963F7D28E17F72");
    // An empty string gives an empty result, while empty bytes give the real MD5 of no input.
    EXPECT_EQ(UGFileUtil::MD5EncryptString("", false), "");
    EXPECT_EQ(UGFileUtil::MD5EncryptBytes({}, false), "d41d8cd98f00b204e9800998ecf8427e");
}

TEST_F(UGFileUtilTest, ExistenceSizeAndMd5OfFiles) {
    dir.write("f.txt", "abc");
    EXPECT_TRUE(UGFileUtil::ExistsFile("file://" + at("f.txt")));
    EXPECT_TRUE(UGFileUtil::ExistsFile(at("f.txt")));
    EXPECT_FALSE(UGFileUtil::ExistsFile("file://" + at("g.txt")));
    EXPECT_FALSE(UGFileUtil::ExitsFile(dir.path().string()));
    EXPECT_TRUE(UGFileUtil::ExitsDir(dir.path().string()));
    EXPECT_EQ(UGFileUtil::FileSize(at("f.txt")), 3);
    // A missing file has size 0, so the size alone cannot tell it from an empty file.
    EXPECT_EQ(UGFileUtil::FileSize(at("g.txt")), 0);
    EXPECT_EQ(UGFileUtil::MD5EncryptFile(at("f.txt"), false), "900150983cd24fb0d6963f7d28e17f72");
    EXPECT_EQ(UGFileUtil::MD5EncryptFile(at("g.txt"), false), "");
    EXPECT_TRUE(log.contains(LogLevel::Error, "md5file() fail, error:"));
}

TEST_F(UGFileUtilTest, Listings) {
    dir.write("base/a.lua", "");
    dir.write("base/b.ab", "");
    dir.write("base/c.txt", "");
    dir.write("base/sub/d.lua", "");
    dir.write("base/sub/deep/e.ab", "");
    // The listing adds to the caller's vector, so an entry already there must stay in front.
    Strings dirs{"kept"};
    UGFileUtil::GetAllDirs(at("base"), dirs, true);
    EXPECT_EQ(dirs, (Strings{"kept", "sub", "sub/deep"}));
    dirs.clear();
    UGFileUtil::GetAllDirs(at("base"), dirs, false);
    EXPECT_EQ(dirs, (Strings{"sub"}));
    Strings files;
    UGFileUtil::GetAllFiles(at("base"), true, "*.lua|*.ab", files);
    // Patterns are searched one after the other: *.lua at every depth comes first, then *.ab. That
    // is why b.ab follows sub/d.lua.
    EXPECT_EQ(files, (Strings{"a.lua", "sub/d.lua", "b.ab", "sub/deep/e.ab"}));
    files.clear();
    UGFileUtil::GetAllFiles(at("base"), false, "", files);
    // An empty pattern matches every file, and without recursion sub is not entered.
    EXPECT_EQ(files, (Strings{"a.lua", "b.ab", "c.txt"}));
    files.clear();
    UGFileUtil::GetAllFiles(at("missing"), true, "", files);
    UGFileUtil::GetAllDirs(at("missing"), files, true);
    EXPECT_TRUE(files.empty());
}

TEST_F(UGFileUtilTest, WritersReadersAndMoves) {
    EXPECT_TRUE(UGFileUtil::WriteString(at("s.txt"), "hello"));
    // WriteString ends the text with a newline, and WriteLine below appends instead of replacing.
    EXPECT_EQ(UGFileUtil::ReadString(at("s.txt")), "hello\n");
    EXPECT_TRUE(UGFileUtil::WriteLine(at("s.txt"), "more"));
    EXPECT_EQ(UGFileUtil::ReadString(at("s.txt")), "hello\nmore\n");
    EXPECT_TRUE(UGFileUtil::WriteBytes(at("b.bin"), {1, 0, 2}));
    EXPECT_EQ(UGFileUtil::ReadBytes(at("b.bin")), (std::vector<uint8_t>{1, 0, 2}));
    EXPECT_EQ(UGFileUtil::ReadString(at("none")), "");
    EXPECT_FALSE(UGFileUtil::ReadBytes(at("none")));

    EXPECT_TRUE(UGFileUtil::Rename(dir.path().string(), "b.bin", "c.bin"));
    EXPECT_FALSE(fs::exists(dir / "b.bin"));
    // Renaming a file to its own name is refused and must leave it in place, since the next rename
    // needs c.bin.
    EXPECT_FALSE(UGFileUtil::Rename(dir.path().string(), "c.bin", "c.bin"));
    dir.write("d.bin", "old");
    // This form takes two full paths and replaces an existing target, so the content "old" is gone
    // afterwards.
    EXPECT_TRUE(UGFileUtil::Rename(at("c.bin"), at("d.bin")));
    EXPECT_EQ(UGFileUtil::ReadBytes(at("d.bin")), (std::vector<uint8_t>{1, 0, 2}));
    EXPECT_FALSE(UGFileUtil::Rename(dir.path().string(), "d.bin", "../escaped.bin"));
    // A refused rename leaves the source where it was.
    EXPECT_TRUE(fs::exists(dir / "d.bin"));

    EXPECT_TRUE(UGFileUtil::MoveFile(at("d.bin"), at("e.bin")));
    // The move above has taken d.bin away, so there is no source left.
    EXPECT_FALSE(UGFileUtil::MoveFile(at("d.bin"), at("f.bin")));

    // Leaves the file read-only, which on Windows blocks deletion until the attribute is cleared.
    fs::permissions(dir / "e.bin", fs::perms::owner_read);
    EXPECT_TRUE(UGFileUtil::DeleteFile(at("e.bin")));
    EXPECT_FALSE(fs::exists(dir / "e.bin"));
    // Deleting a file that is already gone counts as success.
    EXPECT_TRUE(UGFileUtil::DeleteFile(at("e.bin")));
}

TEST_F(UGFileUtilTest, FolderHelpers) {
    dir.write("src/a.txt", "A");
    dir.write("src/sub/b.txt", "B");
    dir.write("dst/a.txt", "old");
    // The copy merges into the existing dst: a.txt is overwritten and sub is created.
    EXPECT_TRUE(UGFileUtil::CopyDirectory(at("src"), at("dst")));
    EXPECT_EQ(UGFileUtil::ReadString(at("dst/a.txt")), "A");
    EXPECT_EQ(UGFileUtil::ReadString(at("dst/sub/b.txt")), "B");
    EXPECT_FALSE(UGFileUtil::CopyDirectory(at("nothing"), at("dst2")));
    // A missing source must fail before the target folder is made.
    EXPECT_FALSE(fs::exists(dir / "dst2"));

    // The relative name is kept under the target, so the folder one/sub is created on the way.
    EXPECT_TRUE(UGFileUtil::CopyFile(at("src"), at("one"), "sub/b.txt"));
    EXPECT_EQ(UGFileUtil::ReadString(at("one/sub/b.txt")), "B");
    // src/a.txt exists, so the failure comes from the ".." in the name. The copy would have landed
    // beside "one", which the next line rules out.
    EXPECT_FALSE(UGFileUtil::CopyFile(at("src/sub"), at("one"), "../a.txt"));
    EXPECT_FALSE(fs::exists(dir / "a.txt"));

    EXPECT_TRUE(UGFileUtil::CreateDir(at("new/deeper")));
    EXPECT_TRUE(UGFileUtil::CreateDir(at("new/deeper")));
    dir.write("new/deeper/x", "x");
    // The folder holds a subfolder and a file, so both must go before it is empty again.
    EXPECT_TRUE(UGFileUtil::ReDreateDir(at("new")));
    EXPECT_TRUE(fs::is_empty(dir / "new"));
    EXPECT_TRUE(UGFileUtil::DeleteDir(at("new")));
    EXPECT_FALSE(fs::exists(dir / "new"));
    EXPECT_TRUE(UGFileUtil::DeleteDir(at("new")));
    dir.write("file", "");
    // The parent is a regular file, so no folder can be made under it.
    EXPECT_FALSE(UGFileUtil::CreateDir(at("file/under")));
}

}  // namespace
}  // namespace fern::host
