/*
 * Classifies resource files as extended or required by looking their names up in a fixed list.
 * InitExtendRes must run first, since it fills the static lists that ResetResProperty and
 * ExtendRes search.
 */
#include "host/update/UpdateConfig.h"

#include "engine/core/AsciiCase.h"
#include "engine/core/Trim.h"

#include <algorithm>
#include <cctype>

namespace fern::host::Update_1_2 {

namespace {

// The position in this list becomes a node's property, so inserting or reordering names renumbers
// the ones behind.
constexpr const char* kExtendRes[] = {
    "enemy203.ab",
    "enemy204.ab",
    "enemy205.ab",
    "enemy206.ab",
    "enemy207.ab",
    "enemy209.ab",
    "enemy302.ab",
    "enemy303.ab",
    "enemy304.ab",
    "enemy305.ab",
    "enemy306.ab",
    "enemy309.ab",
    "enemy310.ab",
    "enemy311.ab",
    "enemy312.ab",
    "panel_dice.ab",
    "map_grids_raid_style3.ab",
    "map_grids_raid_style4.ab",
    "map_grids_raid_style5.ab",
    "raid_map3.ab",
    "raid_map4.ab",
    "raid_map5.ab",
    "panel_arenaout.ab",
    "panel_arenain.ab",
    "arena_normal_map1.ab",
    "arena_master_map1.ab",
    "panel_idfa.ab",
};

std::string trimLower(std::string_view text) {
    return asciiLower(trimmed(text));
}

// Gives the first match, or -1 when the name is absent.
std::int32_t indexIn(const std::vector<std::string>& list, std::string_view name) {
    auto it = std::find(list.begin(), list.end(), name);
    return it == list.end() ? -1 : static_cast<std::int32_t>(it - list.begin());
}

}  // namespace

std::vector<std::string> UpdateConfig::s_ExtendRes;
std::vector<std::string> UpdateConfig::s_RequireInExtend;

void UpdateConfig::InitExtendRes() {
    s_ExtendRes.clear();
    for (const char* name : kExtendRes)
        s_ExtendRes.push_back(trimLower(name));
    s_RequireInExtend.clear();
}

// Before InitExtendRes the lists are empty and each node comes out as -1 and require. Afterwards
// "Enemy204.ab" is looked up as "enemy204.ab" and gets property 1 and useCheck.
void UpdateConfig::ResetResProperty(FilesConfig::FileNode& node) {
    const std::string name = asciiLower(node.fileName);
    node.property = indexIn(s_ExtendRes, name);
    const bool extended = node.property >= 0;
    const bool requiredAnyway = indexIn(s_RequireInExtend, name) >= 0;
    node.requireType = extended && !requiredAnyway ? RequireType::useCheck : RequireType::require;
}

// Compares the name as given, so it must already be lower-case to match.
bool UpdateConfig::ExtendRes(std::string_view fileName) {
    return indexIn(s_ExtendRes, fileName) >= 0;
}

std::vector<std::string> UpdateConfig::DecompressRes() {
    return {"gamescripts.ab"};
}

}  // namespace fern::host::Update_1_2
