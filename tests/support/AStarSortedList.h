/*
 * Finds a path between two grid cells, moving in four or eight directions. StarTo creates nodes as
 * cells are touched, takes the front of the open list, adds its untouched neighbours and follows
 * the parent links back once the end is reached. The peak length is one static value shared by all
 * searches and reset by each that gets past the argument checks, so read it before the next
 * search.
 */
#pragma once

// The grid A* in its first form, with its open list kept as a list sorted by F (a new node goes before the
// first node of greater F, after its equals). Kept only as the reference the heap version is checked and
// measured against.

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <list>
#include <memory>
#include <optional>
#include <vector>

#include "host/movement/AStar.h"

namespace fern::test {

class AStarSortedList {
public:
    // The longest the open list grew in the last search.
    static size_t lastPeakOpenList() { return peak(); }

    using Data = host::AStar::Data;
    using Map = host::AStar::Map;

    // The path includes both the start and the end. The result is nullopt for a null map, a start
    // outside the grid or an end that cannot be reached. It is also nullopt when start and end are
    // the same cell, because only an untouched neighbour is recognised as the end.
    static std::optional<std::vector<Data>> StarTo(const Map* map, int startRow, int startCol, int endRow, int endCol,
                                                   bool fullPath) {
        if (!map) return std::nullopt;
        int rows = static_cast<int>(map->size());
        int cols = map->empty() ? 0 : static_cast<int>(map->front().size());
        if (startRow < 0 || startCol < 0 || startRow >= rows || startCol >= cols) return std::nullopt;
        struct Node {
            Node* parent = nullptr;
            float G = 0, F = 0;
            int r = 0, c = 0;
            // 0 is untouched, 1 is in the open list, 2 is taken from it.
            int state = 0;
        };
        // Holding pointers keeps node addresses fixed for the parent links and allocates only the
        // cells touched.
        std::vector<std::unique_ptr<Node>> table(static_cast<size_t>(rows) * cols);
        auto nodeAt = [&](int r, int c) {
            auto& slot = table[static_cast<size_t>(r) * cols + c];
            if (!slot) {
                slot = std::make_unique<Node>();
                slot->r = r;
                slot->c = c;
            }
            return slot.get();
        };
        std::list<Node*> wait;
        peak() = 0;
        Node* start = nodeAt(startRow, startCol);
        start->state = 1;
        wait.push_back(start);
        // Offsets are row, then column. Nodes of equal F leave the list in the order they entered,
        // so this order decides between equal paths.
        static const int eight[8][2] = {{-1, -1}, {0, -1}, {1, -1}, {-1, 0}, {1, 0}, {-1, 1}, {0, 1}, {1, 1}};
        static const int four[4][2] = {{0, -1}, {-1, 0}, {1, 0}, {0, 1}};
        while (!wait.empty()) {
            Node* current = wait.front();
            wait.pop_front();
            current->state = 2;
            int count = fullPath ? 8 : 4;
            for (int i = 0; i < count; ++i) {
                int r = current->r + (fullPath ? eight[i][0] : four[i][0]);
                int c = current->c + (fullPath ? eight[i][1] : four[i][1]);
                if (r < 0 || c < 0 || r >= rows || c >= cols) continue;
                bool isEnd = r == endRow && c == endCol;
                const auto& row = (*map)[static_cast<size_t>(r)];
                // The width comes from the first row; cells missing from a shorter row count as
                // blocked. The end cell is accepted even when blocked.
                bool blocked = static_cast<size_t>(c) >= row.size() || row[static_cast<size_t>(c)] != 0;
                if (!isEnd && blocked) continue;
                Node* next = nodeAt(r, c);
                // A node keeps its first parent and G; a later route to it is ignored.
                if (next->state != 0) continue;
                next->state = 1;
                next->parent = current;
                next->G = current->G + 1;
                float dr = static_cast<float>(r - endRow), dc = static_cast<float>(c - endCol);
                // Every step costs 1, diagonals too, and the estimate is the straight distance.
                // With the end at (3,4), stepping from (0,0) to (1,1) gives F = 1 + sqrt(4 + 9),
                // about 4.61.
                next->F = next->G + std::sqrt(dr * dr + dc * dc);
                auto at = wait.begin();
                while (at != wait.end() && (*at)->F <= next->F)
                    ++at;
                wait.insert(at, next);
                peak() = std::max(peak(), wait.size());
                if (isEnd) {
                    std::vector<Data> out;
                    for (Node* n = next; n; n = n->parent)
                        out.emplace_back(n->r, n->c);
                    // The links run from the end to the start, so the list is reversed.
                    return std::vector<Data>(out.rbegin(), out.rend());
                }
            }
        }
        return std::nullopt;
    }

private:
    static size_t& peak() {
        static size_t value = 0;
        return value;
    }
};

}  // namespace fern::test
