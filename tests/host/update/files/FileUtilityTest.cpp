/*
 * Exercises the FileUtility functions against real files in a temporary folder. Each test creates
 * its own files, calls the functions with full paths made by at(), and checks both the results and
 * what is left on disk. Failures come back as false, an empty value or an empty string, and a text
 * that cannot be decoded is also logged.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>

#include "host/update/FileUtility.h"
#include "native/EncodedText.h"
#include "support/LogCapture.h"
#include "support/TempDir.h"

namespace fern::host::GameCore {
namespace {

namespace fs = std::filesystem;

class FileUtilityTest : public ::testing::Test {
protected:
    // Gives forward slashes, so the result can be compared directly with the paths that listings
    // return.
    std::string at(const std::string& relative) const { return (dir / relative).generic_string(); }
    fern::test::LogCapture log;
    fern::test::TempDir dir;
};

TEST_F(FileUtilityTest, PathsAndTests) {
    EXPECT_EQ(FileUtility::Normalize("a\\b\\c"), "a/b/c");
    EXPECT_EQ(FileUtility::GetDirectoryName("a\\b\\c.txt"), "a/b");
    EXPECT_TRUE(FileUtility::IsAbsolutePath("/x"));
    EXPECT_FALSE(FileUtility::IsAbsolutePath("x/y"));
    // The folder x is never created, so the ".." has to be resolved from the text of the path.
    EXPECT_EQ(FileUtility::GetFullPath(at("x/../y")), at("y"));
    EXPECT_EQ(FileUtility::PathCombine("", {"x", "", "y"}), "x/y");
    dir.write("f.txt", "abc");
    EXPECT_TRUE(FileUtility::IsFileExist(at("f.txt")));
    EXPECT_FALSE(FileUtility::IsFileExist(dir.path().string()));
    EXPECT_TRUE(FileUtility::IsDirectoryExist(dir.path().string()));
    EXPECT_EQ(FileUtility::GetFileSize(at("f.txt")), 3);
    EXPECT_EQ(FileUtility::GetFileMD5(at("f.txt")), "900150983cd24fb0d6963f7d28e17f72");
    // A missing file gives no digest at all, which differs from the digest of an empty file.
    EXPECT_EQ(FileUtility::GetFileMD5(at("none")), "");
}

TEST_F(FileUtilityTest, ListingsCarryCreationTimesAsFileTimes) {
    dir.write("list/a.txt", "");
    dir.write("list/sub/b.txt", "");
    auto files = FileUtility::ListFiles(at("list"), true);
    ASSERT_EQ(files.size(), 2u);
    // The checks by position rely on a folder's own files coming before those of its subfolder.
    EXPECT_EQ(files[0].name, "a.txt");
    EXPECT_EQ(files[0].path, at("list/a.txt"));
    EXPECT_EQ(files[1].path, at("list/sub/b.txt"));
    // Without recursion only a.txt counts; sub is neither entered nor listed as a file.
    EXPECT_EQ(FileUtility::ListFiles(at("list"), false).size(), 1u);
    auto dirs = FileUtility::ListDirectorys(at("list"), true);
    ASSERT_EQ(dirs.size(), 1u);
    EXPECT_EQ(dirs[0].name, "sub");
    // 100 ns units since 1601: now, give or take a minute.
    const auto unixNow =
        std::chrono::duration_cast<std::chrono::seconds>(std::chrono::system_clock::now().time_since_epoch())
            .count();
    // The large constant is the Unix epoch in these units, and each second adds 1e7. Doubles of
    // this size are 16 units apart, far less than the tolerance of 60e7.
    const double expected = 116444736000000000.0 + static_cast<double>(unixNow) * 1e7;
    EXPECT_NEAR(static_cast<double>(files[0].timestamp), expected, 60e7);
    EXPECT_TRUE(FileUtility::ListFiles(at("missing"), true).empty());
}

TEST_F(FileUtilityTest, WritingReadingAndClearing) {
    // Neither deep nor deep/er exists yet, so the write has to create both.
    EXPECT_TRUE(FileUtility::WriteTextToFile("text", at("deep/er/t.txt"), true));
    EXPECT_EQ(FileUtility::ReadTextFromFile(at("deep/er/t.txt")), "text");
    EXPECT_TRUE(FileUtility::CopyFile(at("deep/er/t.txt"), at("copy/t.txt")));
    EXPECT_EQ(FileUtility::ReadTextFromFile(at("copy/t.txt")), "text");
    EXPECT_FALSE(FileUtility::CopyFile(at("none"), at("copy/u.txt")));
    // For a missing file the byte reader gives no value, while the text reader gives an empty
    // string.
    EXPECT_FALSE(FileUtility::ReadBytesFromFile(at("none")));
    EXPECT_EQ(FileUtility::ReadTextFromFile(at("none")), "");
    EXPECT_TRUE(FileUtility::RenameFile(at("copy/t.txt"), at("copy/v.txt")));
    EXPECT_TRUE(FileUtility::DeleteFile(at("copy/v.txt")));
    EXPECT_FALSE(fs::exists(dir / "copy/v.txt"));

    // Clearing removes the subfolder er and its file but keeps deep itself.
    FileUtility::ClearDirectory(at("deep"));
    EXPECT_TRUE(fs::is_directory(dir / "deep"));
    EXPECT_TRUE(fs::is_empty(dir / "deep"));
    EXPECT_TRUE(FileUtility::CreateDirectory(at("made/here")));
    // The folder still contains "here", so removal has to be recursive.
    EXPECT_TRUE(FileUtility::RemoveDirectory(at("made")));
    EXPECT_FALSE(fs::exists(dir / "made"));
}

TEST_F(FileUtilityTest, DecodeTextFromFile) {
    const std::string plain = "encoded \xE4\xB8\xAD text";
    auto encoded = native::encoded_text::encode(std::vector<uint8_t>(plain.begin(), plain.end()));
    std::string bytes(encoded.begin(), encoded.end());
    dir.write("enc.bytes", bytes);
    EXPECT_EQ(FileUtility::DecodeTextFromFile(at("enc.bytes")), plain);
    // Cutting three bytes off the end damages the encoding. The result is then empty rather than a
    // partial text.
    dir.write("bad.bytes", bytes.substr(0, bytes.size() - 3));
    EXPECT_EQ(FileUtility::DecodeTextFromFile(at("bad.bytes")), "");
    // Checked before the missing file is tried, so the logged error comes from the damaged one.
    EXPECT_TRUE(log.contains(LogLevel::Error, "DecodeTextFromFile"));
    EXPECT_EQ(FileUtility::DecodeTextFromFile(at("none")), "");
}

}  // namespace
}  // namespace fern::host::GameCore
