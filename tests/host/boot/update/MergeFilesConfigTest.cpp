/*
 * Checks how UpdateScene::MergeFilesConfig folds an announced manifest into the current one, which
 * it changes in place. Each test builds two FilesConfig values from node(), merges them, and reads
 * back the nodes, the manifest-level fields and the returned flag. The flag says whether the merge
 * changed anything. Positions carry the result: 1 marks a file that is already local, 2 one that
 * has to come from the server.
 */
#include <gtest/gtest.h>

#include <memory>

#include "host/update/FilesConfig.h"
#include "host/boot/UpdateScene.h"

namespace fern::host::Game {
namespace {

using Update_1_2::FilesConfig;

// The hash is stored exactly as given, not computed, and the size is just the length of that
// string. Tests therefore make two nodes differ by passing different hash text.
FilesConfig::NodePtr node(const std::string& name, const std::string& hash, std::uint8_t position,
                          std::uint8_t requireType = 0, std::int32_t property = -1) {
    auto n = std::make_shared<FilesConfig::FileNode>();
    n->fileName = name;
    n->hash = hash;
    n->size = static_cast<std::int64_t>(hash.size());
    n->position = position;
    n->requireType = requireType;
    n->property = property;
    return n;
}

// Every manifest-level field is derived from the version, so a test can tell which side a merged
// field came from: version 5 gives "time5", luaAB false and size 500, version 6 gives "time6",
// true and 600.
FilesConfig config(std::int32_t version, const std::string& hash, std::vector<FilesConfig::NodePtr> nodes) {
    FilesConfig c;
    c.version = version;
    c.hash = hash;
    c.timeString = "time" + std::to_string(version);
    c.platform = "linux";
    c.luaAB = version > 5;
    c.size = version * 100;
    c.list = std::move(nodes);
    // Has to follow the filling of the list, because the dictionary is built from it for the
    // GetFileNodeByName() lookups.
    c.InitFilesDict();
    return c;
}

TEST(MergeFilesConfig, ChangedAndNewFilesGoToTheServerAndTheRestStays) {
    FilesConfig current = config(5, "h5",
                                 {node("same.ab", "aa", 1), node("changed.ab", "bb", 0, 0, 3),
                                  node("kind.ab", "cc", 1, 1), node("local.ab", "dd", 1)});
    FilesConfig announced = config(6, "h6",
                                   {node("same.ab", "aa", 0), node("changed.ab", "BB", 0, 0, 7),
                                    node("kind.ab", "cc", 0, 0), node("new.ab", "ee", 0)});
    ASSERT_TRUE(UpdateScene::MergeFilesConfig(current, announced));
    struct Expect {
        const char* name;
        const char* hash;
        int position;
        int requireType;
        int property;
    };
    // Only changed.ab (bb to BB) and new.ab end at position 2. kind.ab keeps its hash, so it takes
    // over requireType 0 but stays local at 1, and changed.ab keeps property 3 although 7 was
    // announced.
    const Expect expected[] = {
        {"same.ab", "aa", 1, 0, -1},  {"changed.ab", "BB", 2, 0, 3}, {"kind.ab", "cc", 1, 0, -1},
        {"local.ab", "dd", 1, 0, -1}, {"new.ab", "ee", 2, 0, -1},
    };
    ASSERT_EQ(current.list.size(), 5u);
    for (const Expect& e : expected) {
        const FilesConfig::FileNode* n = current.GetFileNodeByName(e.name);
        ASSERT_NE(n, nullptr) << e.name;
        EXPECT_EQ(n->hash, e.hash) << e.name;
        EXPECT_EQ(n->position, e.position) << e.name;
        EXPECT_EQ(n->requireType, e.requireType) << e.name;
        EXPECT_EQ(n->property, e.property) << e.name << ": a merge never changes the property";
    }
    EXPECT_EQ(current.list.back()->fileName, "new.ab");
    EXPECT_EQ(current.version, 6);
    EXPECT_EQ(current.hash, "h6");
    EXPECT_EQ(current.timeString, "time6");
    EXPECT_TRUE(current.luaAB);
    EXPECT_EQ(current.size, 600);
}

// The newest manifest decides what is required: a file still on the server side that it no longer lists is
// dropped (it would be asked for at every start), while files already local stay as they are.
TEST(MergeFilesConfig, ServerOnlyNodesTheNewManifestDropsAreRemoved) {
    // gone.ab and kept.ab are both absent from the new manifest. Only their positions, 2 and 1,
    // decide that the first is removed and the second stays.
    FilesConfig current = config(5, "h5", {node("gone.ab", "aa", 2), node("kept.ab", "bb", 1), node("still.ab", "cc", 2)});
    FilesConfig announced = config(6, "h6", {node("still.ab", "cc", 0)});
    EXPECT_TRUE(UpdateScene::MergeFilesConfig(current, announced));
    EXPECT_EQ(current.GetFileNodeByName("gone.ab"), nullptr);
    ASSERT_NE(current.GetFileNodeByName("kept.ab"), nullptr);
    EXPECT_EQ(current.GetFileNodeByName("kept.ab")->position, 1);
    ASSERT_NE(current.GetFileNodeByName("still.ab"), nullptr);
    EXPECT_EQ(current.list.size(), 2u);
    EXPECT_EQ(current.version, 6);
}

TEST(MergeFilesConfig, NothingChangedKeepsTheBaseFields) {
    FilesConfig current = config(5, "h5", {node("a.ab", "aa", 1)});
    FilesConfig announced = config(6, "h6", {node("a.ab", "aa", 0)});
    // A higher version alone is no change. With no node touched, the merge returns false and
    // leaves version 5 and hash h5 in place.
    EXPECT_FALSE(UpdateScene::MergeFilesConfig(current, announced));
    EXPECT_EQ(current.version, 5);
    EXPECT_EQ(current.hash, "h5");
    ASSERT_NE(current.GetFileNodeByName("a.ab"), nullptr);
    EXPECT_EQ(current.GetFileNodeByName("a.ab")->position, 1);
}

TEST(MergeFilesConfig, AnUnsafeAnnouncedNameIsNeverAdded) {
    FilesConfig current = config(5, "h5", {});
    FilesConfig announced;
    announced.version = 6;
    // The first name would climb out of the target folder and is skipped, while the second is
    // still added. One bad entry therefore does not reject the whole manifest.
    announced.list = {node("../escape.ab", "aa", 0), node("ok.ab", "bb", 0)};
    EXPECT_TRUE(UpdateScene::MergeFilesConfig(current, announced));
    ASSERT_EQ(current.list.size(), 1u);
    EXPECT_EQ(current.list[0]->fileName, "ok.ab");
}

}  // namespace
}  // namespace fern::host::Game
