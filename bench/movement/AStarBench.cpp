// AStar on 256 x 256 grids with 30 % random obstacles, 8 neighbours: the heap version against the
// sorted-list reference on the same searches in the same run. Two sets: corner to corner on grids where a way
// exists (/0), random start and end cells, reachable or not (/1), and a walled-in end that the search never
// reaches, so it visits every cell it can reach (/2, the open list at its longest). "identical" counts the searches on which both returned the same path (it
// must equal "searches").
#include <benchmark/benchmark.h>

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

std::vector<Case> makeCases(int kind) {
    bool randomEnds = kind != 0;
    int size = std::getenv("FERN_BENCH_QUICK") ? 32 : 256;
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
    static const std::vector<Case> sets[3] = {makeCases(0), makeCases(1), makeCases(2)};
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
BENCHMARK(BM_AStarHeap)->Arg(0)->Arg(1)->Arg(2)->Unit(benchmark::kMillisecond);

void BM_AStarSortedListReference(benchmark::State& state) {
    const auto& all = cases(state.range(0));
    size_t i = 0;
    int identical = 0;
    for (auto _ : state) {
        const Case& c = all[i++ % all.size()];
        auto reference =
            fern::test::AStarSortedList::StarTo(&c.map, c.startRow, c.startCol, c.endRow, c.endCol, true);
        state.PauseTiming();
        auto heap = AStar::StarTo(&c.map, c.startRow, c.startCol, c.endRow, c.endCol, true);
        identical += heap == reference ? 1 : 0;
        state.ResumeTiming();
    }
    state.counters["searches"] = static_cast<double>(state.iterations());
    state.counters["identical"] = identical;
}
BENCHMARK(BM_AStarSortedListReference)->Arg(0)->Arg(1)->Arg(2)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
