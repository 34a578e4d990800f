/*
 * Pins down the grid search AStar::StarTo: which cells it returns, and when it returns nothing.
 * The first two tests use maps small enough to work out by hand, covering steps with and without
 * diagonals, and odd starts, ends and maps. The last one runs the search beside AStarSortedList on
 * random grids and demands the same path cell for cell, so a change in how ties are broken fails
 * it even if the new path is just as short.
 */
#include <gtest/gtest.h>

#include <random>
#include <vector>

#include "host/movement/AStar.h"
#include "support/AStarSortedList.h"

namespace fern::host::test {
namespace {

using Data = AStar::Data;
using Path = std::vector<Data>;

// In these maps 0 is an open cell and 1 a blocked one, so this gives a grid without walls.
AStar::Map empty(int rows, int cols) {
    return AStar::Map(static_cast<size_t>(rows), std::vector<int32_t>(static_cast<size_t>(cols), 0));
}

TEST(AStarTest, TheThreeByThreeCasesTakeThreeDiagonalOrFiveStraightSteps) {
    AStar::Map map = empty(3, 3);
    auto diagonal = AStar::StarTo(&map, 0, 0, 2, 2, true);
    ASSERT_TRUE(diagonal);
    EXPECT_EQ(*diagonal, (Path{{0, 0}, {1, 1}, {2, 2}}));
    auto orthogonal = AStar::StarTo(&map, 0, 0, 2, 2, false);
    ASSERT_TRUE(orthogonal);
    // Two steps down and two across make four moves, and the start cell is part of the path: 4 + 1
    // = 5.
    EXPECT_EQ(orthogonal->size(), 5u);
    // The neighbour order (0,-1), (-1,0), (+1,0), (0,+1) and ties kept in insertion order decide which of
    // the six shortest ways it is: rows first.
    EXPECT_EQ(*orthogonal, (Path{{0, 0}, {1, 0}, {1, 1}, {2, 1}, {2, 2}}));
}

TEST(AStarTest, EdgeCasesOfStartAndEnd) {
    AStar::Map map = empty(3, 3);
    EXPECT_FALSE(AStar::StarTo(nullptr, 0, 0, 1, 1, true)) << "no map";
    EXPECT_FALSE(AStar::StarTo(&map, 1, 1, 1, 1, true)) << "start equals end: never reached from a neighbour";
    EXPECT_FALSE(AStar::StarTo(&map, -1, 0, 1, 1, true)) << "start outside";
    EXPECT_FALSE(AStar::StarTo(&map, 0, 3, 1, 1, true)) << "start outside";
    EXPECT_FALSE(AStar::StarTo(&map, 0, 0, 5, 5, true)) << "end outside: every cell explored, none";

    map[2][2] = 1;
    auto blockedEnd = AStar::StarTo(&map, 0, 0, 2, 2, true);
    ASSERT_TRUE(blockedEnd) << "a blocked end is entered";
    EXPECT_EQ(blockedEnd->back(), (Data{2, 2}));

    map[0][0] = 1;
    EXPECT_TRUE(AStar::StarTo(&map, 0, 0, 0, 2, false)) << "a blocked start still starts";

    AStar::Map walled = {{0, 1, 0}, {0, 1, 0}, {0, 1, 0}};
    EXPECT_FALSE(AStar::StarTo(&walled, 0, 0, 0, 2, true)) << "no way through";
    AStar::Map ragged = {{0, 0, 0}, {0}, {0, 0, 0}};
    // Row 1 has just column 0, so the way from (0, 2) to (2, 2) has to go left along row 0, down
    // column 0 and back along row 2.
    auto aroundShortRow = AStar::StarTo(&ragged, 0, 2, 2, 2, false);
    ASSERT_TRUE(aroundShortRow) << "cells past a short row's end count as blocked";
    for (const Data& d : *aroundShortRow)
        EXPECT_FALSE(d.r == 1 && d.c > 0);
}

TEST(AStarTest, TheHeapFindsExactlyThePathsOfTheSortedListOnRandomGrids) {
    // The seed is fixed, so a trial number in a failure message leads back to the same grid on the
    // next run.
    std::mt19937 random(16);
    // 1,000 grids of assorted sizes, then 200 of one size (searches that reuse the node table as it is).
    for (int trial = 0; trial < 1200; ++trial) {
        // Sizes run from 3 to 12 on either side, since the remainder is 0 to 9.
        int rows = 3 + static_cast<int>(random() % 10), cols = 3 + static_cast<int>(random() % 10);
        if (trial >= 1000) rows = cols = 16;
        AStar::Map map = empty(rows, cols);
        for (auto& row : map)
            for (auto& cell : row)
                cell = random() % 100 < 30 ? 1 : 0;
        // Start and end are drawn without looking at the map, so they may be blocked or fall on
        // the same cell; both searches must agree there too.
        int sr = static_cast<int>(random() % rows), sc = static_cast<int>(random() % cols);
        int er = static_cast<int>(random() % rows), ec = static_cast<int>(random() % cols);
        bool full = random() % 2 == 0;
        auto heap = AStar::StarTo(&map, sr, sc, er, ec, full);
        auto list = fern::test::AStarSortedList::StarTo(&map, sr, sc, er, ec, full);
        // Once both are known to agree on having a path, testing heap alone is enough before
        // dereferencing the two.
        ASSERT_EQ(heap.has_value(), list.has_value()) << "trial " << trial;
        if (heap) {
            ASSERT_EQ(*heap, *list) << "trial " << trial;
        }
    }
}

}  // namespace
}  // namespace fern::host::test
