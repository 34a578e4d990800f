/*
 * Parses the ignoreCollisions section of a layer file into a collision matrix and checks which
 * pairs still collide. Names inside the pairs are resolved through a layer table passed to the
 * parser, and a refused section reports its reason through an error string while the matrix keeps
 * its state.
 */
#include <gtest/gtest.h>

#include <string>

#include "engine/core/LayerTable.h"
#include "engine/physics/LayerCollisionMatrix.h"

namespace fern::test {
namespace {

LayerTable unitLayers() {
    LayerTable names;
    names.setName(8, "Map");
    names.setName(11, "Unit");
    return names;
}

// The three pairs cover name with name, name with number and number with name, including a layer
// paired with itself. Map and Unit are each switched off against something else, yet 8 with 11 and
// 8 with 8 must stay on.
TEST(LayerCollisionMatrixTest, PairsByNameOrNumberAreSwitchedOffBothWays) {
    LayerCollisionMatrix m;
    std::string error;
    ASSERT_TRUE(m.parse(R"({"layers": {"8": "Map", "11": "Unit"},
                            "ignoreCollisions": [["Unit", "Unit"], ["Map", 4], [0, "Unit"]]})",
                        unitLayers(), error))
        << error;
    EXPECT_FALSE(m.collide(11, 11));
    EXPECT_FALSE(m.collide(8, 4));
    EXPECT_FALSE(m.collide(4, 8));
    EXPECT_FALSE(m.collide(11, 0));
    EXPECT_TRUE(m.collide(8, 11));
    EXPECT_TRUE(m.collide(8, 8));
    EXPECT_TRUE(m.collide(0, 0));
}

// A missing section is no error, whether the file is an object or a plain array of names. The loop
// covers both orders of each pair of the 32 layers.
TEST(LayerCollisionMatrixTest, ALayerFileWithoutTheSectionLeavesEveryPairColliding) {
    LayerCollisionMatrix m;
    std::string error;
    ASSERT_TRUE(m.parse(R"({"8": "Map"})", unitLayers(), error));
    ASSERT_TRUE(m.parse(R"(["Default"])", unitLayers(), error));
    for (int a = 0; a < 32; ++a)
        for (int b = 0; b < 32; ++b)
            ASSERT_TRUE(m.collide(a, b));
}

TEST(LayerCollisionMatrixTest, ABrokenSectionIsRefusedWithItsReasonAndChangesNothing) {
    struct Case {
        const char* json;
        const char* reason;
    };
    // The first entry puts a valid pair before the bad one: had pairs been applied as they were
    // read, layer 11 would no longer collide with itself. 32 is the first number past the last
    // layer.
    const Case cases[] = {
        {R"({"ignoreCollisions": [["Unit", "Unit"], ["Unit", "Nowhere"]]})", "no layer is named 'Nowhere'"},
        {R"({"ignoreCollisions": [["Unit"]]})", "is not a pair of layers"},
        {R"({"ignoreCollisions": [[3, 32]]})", "layer 32 is outside 0..31"},
        {R"({"ignoreCollisions": [[3, true]]})", "a layer is a name or a number"},
        {R"({"ignoreCollisions": {"Unit": "Unit"}})", "must be an array of layer pairs"},
        {R"({"ignoreCollisions": [)", "not valid JSON"},
    };
    for (const Case& c : cases) {
        LayerCollisionMatrix m;
        // A setting made beforehand shows that a failed parse neither resets the matrix nor writes
        // to it.
        m.set(1, 2, false);
        std::string error;
        EXPECT_FALSE(m.parse(c.json, unitLayers(), error)) << c.json;
        EXPECT_NE(error.find(c.reason), std::string::npos) << c.json << ": " << error;
        EXPECT_FALSE(m.collide(1, 2)) << "the earlier state stays";
        EXPECT_TRUE(m.collide(11, 11)) << "nothing of the broken section applies";
    }
}

}  // namespace
}  // namespace fern::test
