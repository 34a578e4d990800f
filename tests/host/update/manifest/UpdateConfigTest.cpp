/*
 * Checks the update constants and how files are classified against the list of extended resources.
 * That list and its companion of required names are static, so they are shared between tests, and
 * InitExtendRes must run before nodes are classified and again after a test has changed them.
 */
#include "host/update/UpdateConfig.h"

#include <gtest/gtest.h>

namespace fern::host::Update_1_2 {
namespace {

// The expected values are written out as literals so that a changed constant fails here, including
// the names of files kept on disk.
TEST(UpdateConfigTest, Constants) {
    EXPECT_EQ(UpdateConfig::s_filesConfig_bytes, "filesconfig_v102.bytes");
    EXPECT_EQ(UpdateConfig::s_filesConfig_json, "filesconfig_v102.json");
    EXPECT_EQ(UpdateConfig::s_logFile_json, "log.json");
    EXPECT_EQ(UpdateConfig::dls_net_error, -1);
    EXPECT_EQ(UpdateConfig::dls_process, 0);
    EXPECT_EQ(UpdateConfig::dls_complate, 200);
    EXPECT_EQ(UpdateConfig::ResPosition::PosNet, 2);
    EXPECT_EQ(UpdateConfig::RequireType::useCheck, 1);
    EXPECT_EQ(UpdateConfig::DecompressRes(), std::vector<std::string>{"gamescripts.ab"});
}

TEST(UpdateConfigTest, ExtendedResourcesClassifyNodes) {
    UpdateConfig::InitExtendRes();
    UpdateConfig::InitExtendRes();  // filling again does not double the list
    ASSERT_EQ(UpdateConfig::s_ExtendRes.size(), 27u);
    EXPECT_EQ(UpdateConfig::s_ExtendRes.front(), "enemy203.ab");
    EXPECT_EQ(UpdateConfig::s_ExtendRes.back(), "panel_idfa.ab");
    EXPECT_TRUE(UpdateConfig::s_RequireInExtend.empty());
    EXPECT_TRUE(UpdateConfig::ExtendRes("raid_map4.ab"));
    EXPECT_FALSE(UpdateConfig::ExtendRes("gamescripts.ab"));

    struct Case {
        const char* name;
        std::int32_t property;
        std::uint8_t requireType;
    };
    // The property is the file's index in the extended list, so the first of the 27 entries gives
    // 0 and the last gives 26. A name outside the list gets -1 and requireType 0.
    const Case cases[] = {
        {"Panel_Dice.ab", 15, 1},  {"enemy203.ab", 0, 1},       {"panel_idfa.ab", 26, 1},
        {"gamescripts.ab", -1, 0}, {"ui/panel_dice.ab", -1, 0}, {"arena_master_map1.ab", 25, 1},
    };
    for (const Case& c : cases) {
        FilesConfig::FileNode node;
        node.fileName = c.name;
        // No case expects 7 or 99, so a field that ResetResProperty left untouched would be
        // noticed.
        node.requireType = 7;
        node.property = 99;
        UpdateConfig::ResetResProperty(node);
        EXPECT_EQ(node.property, c.property) << c.name;
        EXPECT_EQ(node.requireType, c.requireType) << c.name;
    }

    // An extended file that is also listed as required stays required.
    UpdateConfig::s_RequireInExtend.push_back("enemy204.ab");
    FilesConfig::FileNode node;
    node.fileName = "enemy204.ab";
    UpdateConfig::ResetResProperty(node);
    // Listing the name as required changes only requireType; the property is still its index in
    // the extended list.
    EXPECT_EQ(node.property, 1);
    EXPECT_EQ(node.requireType, 0);
    // Filling again also empties the required list, which keeps the entry pushed above from
    // reaching later tests.
    UpdateConfig::InitExtendRes();
    EXPECT_TRUE(UpdateConfig::s_RequireInExtend.empty());
}

}  // namespace
}  // namespace fern::host::Update_1_2
