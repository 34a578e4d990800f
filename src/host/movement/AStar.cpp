#include "host/movement/AStar.h"

#include <algorithm>
#include <cmath>

namespace fern::host {

int32_t AStar::s_Rows = 0;
int32_t AStar::s_Cols = 0;
const AStar::Map* AStar::s_map = nullptr;
int32_t AStar::s_startRow = 0;
int32_t AStar::s_startCol = 0;
int32_t AStar::s_endRow = 0;
int32_t AStar::s_endCol = 0;
bool AStar::s_fullPath = true;
std::vector<AStar::WaitEntry> AStar::_waitList;
std::vector<AStar::_node> AStar::_nodeTmp;
std::vector<int32_t> AStar::s_touched;
uint32_t AStar::s_order = 0;

namespace {

// The neighbour order of the search: (row step, column step).
constexpr int32_t kEightSteps[8][2] = {{-1, -1}, {0, -1}, {1, -1}, {-1, 0}, {1, 0}, {-1, 1}, {0, 1}, {1, 1}};
constexpr int32_t kFourSteps[4][2] = {{0, -1}, {-1, 0}, {1, 0}, {0, 1}};

// The heap's "comes later" order: greater F, or equal F and inserted later.
struct LaterInWaitList {
    template <class E>
    bool operator()(const E& a, const E& b) const {
        return a.F > b.F || (a.F == b.F && a.order > b.order);
    }
};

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

bool AStar::Blocked(int32_t r, int32_t c) {
    const std::vector<int32_t>& row = (*s_map)[static_cast<size_t>(r)];
    return static_cast<size_t>(c) >= row.size() || row[static_cast<size_t>(c)] != 0;
}

void AStar::Wait(_node* node) {
    node->state = node_state::s_wait;
    s_touched.push_back(node->Value());
    _waitList.push_back({node->F, s_order++, node});
    std::push_heap(_waitList.begin(), _waitList.end(), LaterInWaitList{});
}

std::optional<std::vector<AStar::Data>> AStar::Search() {
    _waitList.clear();
    s_order = 0;
    size_t cells = static_cast<size_t>(s_Rows) * static_cast<size_t>(s_Cols);
    if (_nodeTmp.size() != cells) {
        _nodeTmp.assign(cells, _node{});
    } else {
        for (int32_t index : s_touched)
            _nodeTmp[static_cast<size_t>(index)] = _node{};
    }
    s_touched.clear();
    auto nodeAt = [](int32_t r, int32_t c) -> _node* {
        int32_t index = r * s_Cols + c;
        _node& n = _nodeTmp[static_cast<size_t>(index)];
        n.r = r;
        n.c = c;
        return &n;
    };

    Wait(nodeAt(s_startRow, s_startCol));
    const int32_t(*steps)[2] = s_fullPath ? kEightSteps : kFourSteps;
    const int stepCount = s_fullPath ? 8 : 4;
    while (!_waitList.empty()) {
        std::pop_heap(_waitList.begin(), _waitList.end(), LaterInWaitList{});
        _node* current = _waitList.back().node;
        _waitList.pop_back();
        current->state = node_state::s_invalied;
        for (int i = 0; i < stepCount; ++i) {
            int32_t r = current->r + steps[i][0];
            int32_t c = current->c + steps[i][1];
            if (r < 0 || c < 0 || r >= s_Rows || c >= s_Cols) continue;
            bool isEnd = r == s_endRow && c == s_endCol;
            if (!isEnd && Blocked(r, c)) continue;
            _node* next = nodeAt(r, c);
            if (next->state != node_state::s_notuse) continue;
            next->parent = current;
            next->G = current->G + 1.0f;
            float dr = static_cast<float>(r - s_endRow), dc = static_cast<float>(c - s_endCol);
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
