#pragma once

#include <cstdint>
#include <optional>
#include <vector>

namespace fern::host {

// A grid A* with one search at a time (its working state is static). Cells are free when 0; steps go to the
// 4 or 8 neighbours at cost 1 each, the estimate is the straight-line distance. The open list is a binary
// heap ordered by F and then by insertion, which visits nodes in exactly the order of a list kept sorted by F
// with new nodes placed after their equals. A waiting node's cost is never lowered (the search's rule), so
// the heap needs no decrease-key: each node enters it once.
class AStar {
public:
    struct Data {
        int32_t r = 0;
        int32_t c = 0;
        Data() = default;
        Data(int32_t row, int32_t col) : r(row), c(col) {}
        bool operator==(const Data&) const = default;
    };

    enum class node_state : uint8_t { s_notuse = 0, s_wait = 1, s_invalied = 2 };

    struct _node {
        _node* parent = nullptr;
        float G = 0.0f;
        float F = 0.0f;
        int32_t c = 0;
        int32_t r = 0;
        node_state state = node_state::s_notuse;
        int32_t Value() const { return c + r * s_Cols; }
    };

    using Map = std::vector<std::vector<int32_t>>;

    // The cells from start to end inclusive, or none. `map` null: none. A start outside the grid: none (the
    // end is not checked; an end outside is simply never reached). Rows shorter than the first count as
    // blocked beyond their end.
    static std::optional<std::vector<Data>> StarTo(const Map* map, int32_t startRow, int32_t startCol,
                                                   int32_t endRow, int32_t endCol, bool fullPath);

    static int32_t s_Rows;
    static int32_t s_Cols;
    static const Map* s_map;
    static int32_t s_startRow, s_startCol, s_endRow, s_endCol;
    static bool s_fullPath;

private:
    static std::optional<std::vector<Data>> Search();
    static void Wait(_node* node);

    // The open list: one 64-bit key per waiting node, F's bits above the insertion number, so one integer
    // comparison orders by F and then by insertion (F is never negative, and the bits of non-negative floats
    // order as the floats do). The insertion number finds the node again through s_byOrder.
    static std::vector<uint64_t> _waitList;
    static std::vector<_node*> s_byOrder;
    // The rows x cols node table (with a border, see Search). A node counts as touched only when its stamp is
    // the current search's, so a search starts it afresh without clearing it and costs what it visits, not
    // the size of the grid.
    static std::vector<_node> _nodeTmp;
    static std::vector<uint32_t> s_stamp;
    static uint32_t s_search;
    static int32_t s_tableRows, s_tableCols;  // the grid size the tables are laid out for
    // The rows as flat arrays with their lengths (rows shorter than the first are blocked past their end).
    static std::vector<const int32_t*> s_rowCells;
    static std::vector<int32_t> s_rowLength;
};

}  // namespace fern::host
