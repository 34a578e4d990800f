/*
 * Checks that a FilesConfig survives being saved and loaded, and that failures leave the old file
 * intact and explain themselves. The tests build small manifests with manifest(), write them into
 * a temporary folder and read them back. Errors arrive through an optional string argument, next
 * to a false or null result.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>

#include <nlohmann/json.hpp>

#include "engine/io/Files.h"
#include "host/update/FilesConfig.h"
#include "support/TempDir.h"

namespace fern::host::Update_1_2 {
namespace {

namespace fs = std::filesystem;

// Makes a manifest whose version equals its file count, with entries f0.ab/h0, f1.ab/h1 and so on.
// Fields that are not set here keep their defaults, which the JSON test relies on.
std::unique_ptr<FilesConfig> manifest(const std::string& hash, int files) {
    auto config = std::make_unique<FilesConfig>("linux", true);
    config->hash = hash;
    config->version = files;
    for (int i = 0; i < files; ++i) {
        auto n = std::make_shared<FilesConfig::FileNode>();
        n->fileName = "f" + std::to_string(i) + ".ab";
        n->hash = "h" + std::to_string(i);
        config->addFile(n);
    }
    return config;
}

TEST(FilesConfigFileTest, SaveThenLoadInANewFolder) {
    fern::test::TempDir dir;
    const fs::path path = dir.path() / "w" / "filesconfig_v102.bytes";
    std::string error;
    // The folder w does not exist yet, so saving has to create it.
    ASSERT_TRUE(manifest("abc", 3)->SaveFile(path, &error)) << error;
    auto back = FilesConfig::LoadFile(path, true, &error);
    ASSERT_TRUE(back) << error;
    EXPECT_EQ(back->hash, "abc");
    EXPECT_EQ(back->list.size(), 3u);
    // Nothing but the manifest is left in the folder (no temporary file).
    EXPECT_EQ(std::distance(fs::directory_iterator(path.parent_path()), fs::directory_iterator()), 1);
}

TEST(FilesConfigFileTest, ReplacingKeepsOldFileWhenTheNewOneCannotBeWritten) {
    fern::test::TempDir dir;
    const fs::path path = dir.path() / "filesconfig_v102.bytes";
    ASSERT_TRUE(manifest("old", 2)->SaveFile(path));
    auto tooLong = manifest("new", 1);
    tooLong->timeString = std::string(70000, 'x');  // past the codec's string limit
    std::string error;
    EXPECT_FALSE(tooLong->SaveFile(path, &error));
    EXPECT_NE(error.find("cannot be encoded"), std::string::npos) << error;
    // The text that could not be encoded must not have touched the path, so the first manifest
    // still loads.
    auto kept = FilesConfig::LoadFile(path, true);
    ASSERT_TRUE(kept);
    EXPECT_EQ(kept->hash, "old");

    // Shows that an existing file is replaced when the new manifest can be encoded.
    ASSERT_TRUE(manifest("new", 5)->SaveFile(path));
    EXPECT_EQ(FilesConfig::LoadFile(path, true)->hash, "new");
}

TEST(FilesConfigFileTest, MissingOrDamagedFilesGiveReasons) {
    fern::test::TempDir dir;
    std::string error;
    EXPECT_FALSE(FilesConfig::LoadFile(dir.path() / "none.bytes", true, &error));
    EXPECT_FALSE(error.empty());

    const fs::path path = dir.path() / "cut.bytes";
    auto bytes = manifest("abc", 4)->toBytes();
    // Cuts the last ten bytes, so the data ends before the manifest is complete.
    bytes.resize(bytes.size() - 10);
    ASSERT_TRUE(writeFileAtomic(path, bytes));
    // Without this, the message of the first failure could be mistaken for one from the second.
    error.clear();
    EXPECT_FALSE(FilesConfig::LoadFile(path, false, &error));
    // The message has to name the file as well as the reason.
    EXPECT_NE(error.find("cut.bytes"), std::string::npos) << error;
    EXPECT_NE(error.find("malformed"), std::string::npos) << error;
}

TEST(FilesConfigFileTest, JsonRenderingNamesTheFields) {
    auto config = manifest("abc", 1);
    const std::string text = config->toJson().dump();
    // The last three values, 0, 0 and -1, are the defaults of a node that was given only a name
    // and a hash.
    for (const char* key : {"\"timeString\"", "\"platform\"", "\"appversion\"", "\"hash\":\"abc\"",
                            "\"luaAB\":true", "\"version\":1", "\"list\"", "\"fileName\":\"f0.ab\"",
                            "\"requireType\":0", "\"position\":0", "\"property\":-1"})
        EXPECT_NE(text.find(key), std::string::npos) << key << " in " << text;
}

}  // namespace
}  // namespace fern::host::Update_1_2
