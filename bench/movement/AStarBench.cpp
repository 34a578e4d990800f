// AStar on 256 x 256 grids with 30 % random obstacles, 8 neighbours: the heap version against the
// sorted-list reference on the same searches in the same run. Two sets: corner to corner on grids where a way
// exists (/0), random start and end cells, reachable or not (/1), and a walled-in end that the search never
// reaches, so it visits every cell it can reach (/2). On those grids the obstacles keep the open list short
// (a few hundred nodes: the search is greedy, its estimate exceeds the unit step cost), so two more sets are
// open fields where it grows: a free 256 x 256 grid with a wall across the straight way, open at one end only
// (/3, the search fills the pocket in front of the wall, its open list thousands long), and the same field
// with a walled-in end (/4, the whole field searched); /5 is the field of /3 at 1024 x 1024 (the open list's
// length grows with the field's side, and with it the sorted list's cost per insertion). "identical" counts
// the searches on which both returned the same path (it must equal "searches"); "open_list_peak" is the
// longest open list of the set's searches.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <random>
#include <vector>

#include "host/movement/AStar.h"
#include "support/AStarSortedList.h"

namespace {

using fern::host::AStar;

struct Case {
    AStar::Map map;
    int startRow, startCol, endRow, endCol;
};

// Free fields of size x size with a wall across the way from the left middle to the right middle, open at
// the top or the bottom; with walledInEnd the end's neighbours are blocked too.
std::vector<Case> makeOpenFieldCases(int size, bool walledInEnd) {
    std::vector<Case> cases;
    for (int k = 0; k < 8; ++k) {
        Case c{AStar::Map(static_cast<size_t>(size), std::vector<int32_t>(static_cast<size_t>(size), 0)),
               size / 2, size / 32, size / 2 + (k - 4) * size / 32, size - 1 - size / 32};
        int wallCol = size / 2 + (k - 4) * size / 64;
        int gap = size / 16;
        for (int r = 0; r < size; ++r) {
            bool open = k % 2 == 0 ? r < gap : r >= size - gap;
            if (!open) c.map[static_cast<size_t>(r)][static_cast<size_t>(wallCol)] = 1;
        }
        if (walledInEnd) {
            for (int dr = -1; dr <= 1; ++dr)
                for (int dc = -1; dc <= 1; ++dc)
                    if (dr || dc)
                        c.map[static_cast<size_t>(c.endRow + dr)][static_cast<size_t>(c.endCol + dc)] = 1;
        }
        cases.push_back(std::move(c));
    }
    return cases;
}

std::vector<Case> makeCases(int kind) {
    int size = std::getenv("FERN_BENCH_QUICK") ? 32 : 256;
    if (kind >= 3) return makeOpenFieldCases(kind == 5 ? size * 4 : size, kind == 4);
    bool randomEnds = kind != 0;
    std::mt19937 random(256 + static_cast<unsigned>(kind));
    std::vector<Case> cases;
    while (cases.size() < 8) {
        Case c{AStar::Map(static_cast<size_t>(size), std::vector<int32_t>(static_cast<size_t>(size), 0)), 0, 0,
               size - 1, size - 1};
        for (auto& row : c.map)
            for (auto& cell : row)
                cell = random() % 100 < 30 ? 1 : 0;
        if (randomEnds) {
            c.startRow = static_cast<int>(random() % size);
            c.startCol = static_cast<int>(random() % size);
            c.endRow = static_cast<int>(random() % size);
            c.endCol = static_cast<int>(random() % size);
            if (kind == 2) {
                for (int dr = -1; dr <= 1; ++dr)
                    for (int dc = -1; dc <= 1; ++dc) {
                        int r = c.endRow + dr, col = c.endCol + dc;
                        if ((dr || dc) && r >= 0 && col >= 0 && r < size && col < size)
                            c.map[static_cast<size_t>(r)][static_cast<size_t>(col)] = 1;
                    }
            }
            cases.push_back(std::move(c));
            continue;
        }
        c.map[0][0] = 0;
        // Keep grids where a way exists.
        if (AStar::StarTo(&c.map, 0, 0, c.endRow, c.endCol, true)) cases.push_back(std::move(c));
    }
    return cases;
}

const std::vector<Case>& cases(int64_t kind) {
    static const std::vector<Case> sets[6] = {makeCases(0), makeCases(1), makeCases(2),
                                              makeCases(3), makeCases(4), makeCases(5)};
    return sets[kind];
}

void BM_AStarHeap(benchmark::State& state) {
    const auto& all = cases(state.range(0));
    size_t i = 0;
    for (auto _ : state) {
        const Case& c = all[i++ % all.size()];
        benchmark::DoNotOptimize(AStar::StarTo(&c.map, c.startRow, c.startCol, c.endRow, c.endCol, true));
    }
}
BENCHMARK(BM_AStarHeap)->DenseRange(0, 4)->Unit(benchmark::kMillisecond);
// Once over the big set's eight searches, like the reference below (which takes seconds per search there).
BENCHMARK(BM_AStarHeap)->Arg(5)->Iterations(8)->Unit(benchmark::kMillisecond);

void BM_AStarSortedListReference(benchmark::State& state) {
    const auto& all = cases(state.range(0));
    size_t i = 0;
    int identical = 0;
    size_t peak = 0;
    for (auto _ : state) {
        const Case& c = all[i++ % all.size()];
        auto reference =
            fern::test::AStarSortedList::StarTo(&c.map, c.startRow, c.startCol, c.endRow, c.endCol, true);
        state.PauseTiming();
        peak = std::max(peak, fern::test::AStarSortedList::lastPeakOpenList());
        auto heap = AStar::StarTo(&c.map, c.startRow, c.startCol, c.endRow, c.endCol, true);
        identical += heap == reference ? 1 : 0;
        state.ResumeTiming();
    }
    state.counters["searches"] = static_cast<double>(state.iterations());
    state.counters["identical"] = identical;
    state.counters["open_list_peak"] = static_cast<double>(peak);
}
BENCHMARK(BM_AStarSortedListReference)->DenseRange(0, 4)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_AStarSortedListReference)->Arg(5)->Iterations(8)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
