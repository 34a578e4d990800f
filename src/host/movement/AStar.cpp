#include "host/movement/AStar.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstddef>
#include <cstdint>

namespace fern::host {

int32_t AStar::s_Rows = 0;
int32_t AStar::s_Cols = 0;
const AStar::Map* AStar::s_map = nullptr;
int32_t AStar::s_startRow = 0;
int32_t AStar::s_startCol = 0;
int32_t AStar::s_endRow = 0;
int32_t AStar::s_endCol = 0;
bool AStar::s_fullPath = true;
std::vector<uint64_t> AStar::_waitList;
std::vector<AStar::_node*> AStar::s_byOrder;
std::vector<AStar::_node> AStar::_nodeTmp;
std::vector<uint32_t> AStar::s_stamp;
uint32_t AStar::s_search = 0;
int32_t AStar::s_tableRows = -1;
int32_t AStar::s_tableCols = -1;
std::vector<const int32_t*> AStar::s_rowCells;
std::vector<int32_t> AStar::s_rowLength;

namespace {

// The neighbour order of the search: (row step, column step).
constexpr int32_t kEightSteps[8][2] = {{-1, -1}, {0, -1}, {1, -1}, {-1, 0}, {1, 0}, {-1, 1}, {0, 1}, {1, 1}};
constexpr int32_t kFourSteps[4][2] = {{0, -1}, {-1, 0}, {1, 0}, {0, 1}};

// The open list is a 4-ary min-heap of keys: half the depth of a binary heap, and a node's four children
// share a cache line, which matters because taking the lowest key is most of the search's time.
constexpr size_t kArity = 4;

void pushKey(std::vector<uint64_t>& heap, uint64_t key) {
    size_t at = heap.size();
    heap.push_back(key);
    while (at > 0) {
        size_t parent = (at - 1) / kArity;
        if (heap[parent] <= key) break;
        heap[at] = heap[parent];
        at = parent;
    }
    heap[at] = key;
}

uint64_t popKey(std::vector<uint64_t>& heap) {
    uint64_t top = heap.front();
    uint64_t last = heap.back();
    heap.pop_back();
    const size_t n = heap.size();
    if (n == 0) return top;
    size_t at = 0;
    for (;;) {
        size_t first = at * kArity + 1;
        if (first >= n) break;
        size_t end = std::min(first + kArity, n);
        // The smallest child without branches (which child it is cannot be predicted).
        size_t best = first;
        uint64_t bestKey = heap[first];
        for (size_t k = first + 1; k < end; ++k) {
            uint64_t key = heap[k];
            uint64_t less = 0 - static_cast<uint64_t>(key < bestKey);
            bestKey = (key & less) | (bestKey & ~less);
            best = (k & less) | (best & ~less);
        }
        if (last <= bestKey) break;
        heap[at] = bestKey;
        at = best;
    }
    heap[at] = last;
    return top;
}

// The stamp of the tables' border cells: above every search's stamp, so they always read "seen".
constexpr uint32_t kBorderStamp = UINT32_MAX;

uint64_t waitKey(float f, uint32_t order) {
    return (static_cast<uint64_t>(std::bit_cast<uint32_t>(f)) << 32) | order;
}

}  // namespace

std::optional<std::vector<AStar::Data>> AStar::StarTo(const Map* map, int32_t startRow, int32_t startCol,
                                                      int32_t endRow, int32_t endCol, bool fullPath) {
    if (!map) return std::nullopt;
    s_map = map;
    s_Rows = static_cast<int32_t>(map->size());
    s_Cols = map->empty() ? 0 : static_cast<int32_t>(map->front().size());
    s_startRow = startRow;
    s_startCol = startCol;
    s_endRow = endRow;
    s_endCol = endCol;
    s_fullPath = fullPath;
    if (startRow < 0 || startCol < 0 || startRow >= s_Rows || startCol >= s_Cols) return std::nullopt;
    return Search();
}

void AStar::Wait(_node* node) {
    node->state = node_state::s_wait;
    auto order = static_cast<uint32_t>(s_byOrder.size());
    s_byOrder.push_back(node);
    pushKey(_waitList, waitKey(node->F, order));
}

std::optional<std::vector<AStar::Data>> AStar::Search() {
    _waitList.clear();
    s_byOrder.clear();
    // The tables have a border of one cell on every side whose stamp always reads "seen", so a neighbour
    // needs no bounds test: stepping off the grid lands on the border.
    const int32_t rows = s_Rows, cols = s_Cols, endRow = s_endRow, endCol = s_endCol;
    const int32_t stride = cols + 2;
    size_t cells = static_cast<size_t>(rows + 2) * static_cast<size_t>(stride);
    if (s_tableRows != rows || s_tableCols != cols || ++s_search == kBorderStamp) {
        s_tableRows = rows;
        s_tableCols = cols;
        _nodeTmp.assign(cells, _node{});
        s_stamp.assign(cells, kBorderStamp);
        for (int32_t r = 0; r < rows; ++r)
            std::fill_n(s_stamp.begin() + (r + 1) * stride + 1, cols, 0u);
        s_search = 1;
    }
    s_rowCells.resize(static_cast<size_t>(rows));
    s_rowLength.resize(static_cast<size_t>(rows));
    for (int32_t r = 0; r < rows; ++r) {
        const std::vector<int32_t>& row = (*s_map)[static_cast<size_t>(r)];
        s_rowCells[static_cast<size_t>(r)] = row.data();
        s_rowLength[static_cast<size_t>(r)] =
            static_cast<int32_t>(std::min<size_t>(row.size(), static_cast<size_t>(cols)));
    }
    const uint32_t search = s_search;
    uint32_t* stamps = s_stamp.data();
    _node* nodes = _nodeTmp.data();
    const int32_t* const* rowCells = s_rowCells.data();
    const int32_t* rowLength = s_rowLength.data();
    const int32_t(*steps)[2] = s_fullPath ? kEightSteps : kFourSteps;
    const int stepCount = s_fullPath ? 8 : 4;
    int32_t offsets[8];
    for (int i = 0; i < stepCount; ++i)
        offsets[i] = steps[i][0] * stride + steps[i][1];

    // A node of this search, made afresh on first touch.
    auto touch = [&](int32_t r, int32_t c, size_t index) -> _node* {
        stamps[index] = search;
        _node* n = &nodes[index];
        *n = _node{};
        n->r = r;
        n->c = c;
        return n;
    };
    Wait(touch(s_startRow, s_startCol, static_cast<size_t>((s_startRow + 1) * stride + s_startCol + 1)));
    const size_t endIndex = endRow >= 0 && endCol >= 0 && endRow < rows && endCol < cols
                                ? static_cast<size_t>((endRow + 1) * stride + endCol + 1)
                                : SIZE_MAX;
    while (!_waitList.empty()) {
        _node* current = s_byOrder[static_cast<uint32_t>(popKey(_waitList))];
        current->state = node_state::s_invalied;
        const size_t here = static_cast<size_t>(current - nodes);
        for (int i = 0; i < stepCount; ++i) {
            const size_t index = here + static_cast<ptrdiff_t>(offsets[i]);
            if (stamps[index] >= search) continue;  // waiting, closed, or off the grid
            const int32_t r = current->r + steps[i][0];
            const int32_t c = current->c + steps[i][1];
            const bool isEnd = index == endIndex;
            if (!isEnd && (c >= rowLength[r] || rowCells[r][c] != 0)) continue;
            _node* next = touch(r, c, index);
            next->parent = current;
            next->G = current->G + 1.0f;
            float dr = static_cast<float>(r - endRow), dc = static_cast<float>(c - endCol);
            next->F = next->G + std::sqrt(dr * dr + dc * dc);
            Wait(next);
            if (isEnd) {
                std::vector<Data> result;
                for (_node* at = next; at; at = at->parent)
                    result.emplace_back(at->r, at->c);
                std::reverse(result.begin(), result.end());
                _waitList.clear();
                return result;
            }
        }
    }
    return std::nullopt;
}

}  // namespace fern::host
