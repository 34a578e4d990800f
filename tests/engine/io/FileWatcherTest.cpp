/*
 * Checks which paths FileWatcher::poll() reports when files are written, renamed and created in a
 * real temporary folder. Each step changes the disk and then polls; a poll returns what changed
 * since the one before, so leaving one out would carry its changes into the next expectation.
 */
#include "engine/io/FileWatcher.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "support/TempDir.h"

namespace fern {
namespace {

void writeFile(const std::filesystem::path& path, const std::string& text) {
    std::ofstream(path) << text;
}

TEST(FileWatcher, ReportsWritesRenamesIntoPlaceAndFilesOfNewFolders) {
    test::TempDir dir;
    std::filesystem::create_directories(dir.path() / "a");
    writeFile(dir.path() / "a" / "old.lua", "x");
    FileWatcher watcher({dir.path()});
    ASSERT_TRUE(watcher.ok()) << watcher.error();
    EXPECT_TRUE(watcher.poll().empty()) << "files that were there before are not news";

    writeFile(dir.path() / "a" / "old.lua", "y");
    writeFile(dir.path() / "a" / "old.lua", "z");
    EXPECT_EQ(watcher.poll(), (std::vector<std::filesystem::path>{dir.path() / "a" / "old.lua"}))
        << "two writes since the last look count once";

    // Editors that save through a temporary file and a rename.
    writeFile(dir.path() / "a" / ".tmp", "w");
    std::filesystem::rename(dir.path() / "a" / ".tmp", dir.path() / "a" / "saved.lua");
    std::vector<std::filesystem::path> changed = watcher.poll();
    // Only the final name is looked for, because the list may also hold the temporary one.
    EXPECT_NE(std::find(changed.begin(), changed.end(), dir.path() / "a" / "saved.lua"), changed.end());

    std::filesystem::create_directories(dir.path() / "b");
    // The folder itself is not reported. Polling while it is still empty separates its creation
    // from the write that follows.
    EXPECT_TRUE(watcher.poll().empty());
    writeFile(dir.path() / "b" / "new.lua", "n");
    EXPECT_EQ(watcher.poll(), (std::vector<std::filesystem::path>{dir.path() / "b" / "new.lua"}))
        << "a folder made after the watch began is watched too";
    // A change is reported once and then forgotten.
    EXPECT_TRUE(watcher.poll().empty());
}

TEST(FileWatcher, AMissingRootWatchesNothing) {
    test::TempDir dir;
    // Polling must stay harmless even though the root does not exist.
    FileWatcher watcher({dir.path() / "absent"});
    EXPECT_TRUE(watcher.poll().empty());
}

}  // namespace
}  // namespace fern
