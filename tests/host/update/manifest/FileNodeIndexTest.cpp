/*
 * Checks the map from file names to positions through growth, replacement, clearing and reuse. One
 * index is carried through all the steps, so their order matters.
 */
#include "host/update/FileNodeIndex.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace fern::host::Update_1_2 {
namespace {

TEST(FileNodeIndex, FindsEveryNameThroughGrowthAndReplacement) {
    std::vector<std::string> names;
    // The number at the end keeps all 5000 names distinct, while the seven folders give them long
    // common beginnings.
    for (int i = 0; i < 5000; ++i) names.push_back("assets/g" + std::to_string(i % 7) + "/b" + std::to_string(i));
    FileNodeIndex index;
    EXPECT_EQ(index.find("anything"), FileNodeIndex::npos) << "an empty index finds nothing";
    for (size_t i = 0; i < names.size(); ++i) index.put(names[i], static_cast<uint32_t>(i));
    EXPECT_EQ(index.size(), names.size());
    for (size_t i = 0; i < names.size(); ++i) ASSERT_EQ(index.find(names[i]), i) << names[i];
    EXPECT_EQ(index.find("assets/g1/b"), FileNodeIndex::npos) << "a prefix of a name is another name";
    EXPECT_EQ(index.find(""), FileNodeIndex::npos);

    // A name put again maps to its latest place, and counts once.
    std::string again = names[42];
    // The copy has its own storage, so the match must be made on the characters and not on the
    // address.
    index.put(again, 9999);
    EXPECT_EQ(index.find(names[42]), 9999u);
    EXPECT_EQ(index.size(), names.size());

    index.clear();
    EXPECT_EQ(index.find(names[0]), FileNodeIndex::npos);
    // A cleared index must take new entries; position 0 is a valid value and not a sign of
    // absence.
    index.reserve(10);
    index.put(names[1], 0);
    EXPECT_EQ(index.find(names[1]), 0u);
}

}  // namespace
}  // namespace fern::host::Update_1_2
