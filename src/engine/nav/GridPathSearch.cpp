/*
 * Runs an A* search over a grid graph in time slices. After begin seeds the open heap with the
 * start node, advance is called until it returns true, keeping its state in per-node arrays
 * between calls. Those arrays are reused from search to search, with a search id marking which
 * entries are current. The outcome is written into the shared path, which is then released.
 */
#include "engine/nav/GridPathSearch.h"

#include <algorithm>

#include "engine/nav/GridGraph.h"
#include "engine/nav/Path.h"

namespace fern {

void GridPathSearch::begin(GridGraph& graph, const std::shared_ptr<Path>& path, int startIndex, int endIndex) {
    graph_ = &graph;
    path_ = path;
    end_ = endIndex;
    size_t n = graph.nodes().size();
    if (seen_.size() != n) {
        seen_.assign(n, 0);
        closed_.assign(n, 0);
        g_.assign(n, 0.0f);
        parent_.assign(n, -1);
        searchId_ = 0;
    }
    // A new id makes all old stamps stale without clearing the arrays. Ids in use start at 1
    // because 0 marks a node never reached.
    if (++searchId_ == 0) {  // wrapped: forget every stamp
        std::fill(seen_.begin(), seen_.end(), 0);
        std::fill(closed_.begin(), closed_.end(), 0);
        searchId_ = 1;
    }
    serial_ = 0;
    open_.clear();
    parent_[startIndex] = -1;
    push(startIndex, 0.0f);
}

// A node reached again more cheaply gets a second heap entry; the older one stays until it is
// popped and skipped as closed.
void GridPathSearch::push(int node, float g) {
    seen_[node] = searchId_;
    g_[node] = g;
    const auto& nodes = graph_->nodes();
    float h = distance(nodes[node].position, nodes[end_].position);
    open_.push_back({g + h, serial_++, node});
    std::push_heap(open_.begin(), open_.end(), later);
}

bool GridPathSearch::advance(std::chrono::steady_clock::time_point deadline, int minExpansions) {
    if (!path_) return true;
    if (path_->canceled()) {
        path_.reset();
        return true;
    }
    const auto& nodes = graph_->nodes();
    const int width = graph_->width;
    int expanded = 0;
    while (!open_.empty()) {
        // The clock is read only at multiples of 64 expansions. With minExpansions at 100, the
        // first check comes at 128.
        if (expanded >= minExpansions && (expanded & 63) == 0 && std::chrono::steady_clock::now() >= deadline)
            return false;
        std::pop_heap(open_.begin(), open_.end(), later);
        OpenEntry top = open_.back();
        open_.pop_back();
        int current = top.node;
        if (closed_[current] == searchId_) continue;  // a stale entry: reached cheaper since
        closed_[current] = searchId_;
        ++expanded;
        ++path_->searchedNodes;
        if (current == end_) {
            finish(true);
            return true;
        }
        const GridNode& c = nodes[current];
        float gc = g_[current];
        for (int d = 0; d < 8; ++d) {
            if (!graph_->connected(c, d)) continue;
            // With width 10, direction (1, -1) leads from node 25 to 25 - 10 + 1 = 16. No bounds
            // check is needed, as connection bits are set only towards nodes inside the grid.
            int next = current + GridGraph::kNeighbourOffsets[d][1] * width + GridGraph::kNeighbourOffsets[d][0];
            const GridNode& nn = nodes[next];
            if (((path_->enabledTags >> nn.tag) & 1u) == 0) continue;
            if (closed_[next] == searchId_) continue;
            float g = gc + distance(c.position, nn.position) + nn.penalty * 0.001f;
            // g_ may hold a value from an earlier search, so it counts only when the stamp
            // matches.
            if (seen_[next] == searchId_ && g >= g_[next]) continue;
            parent_[next] = current;
            push(next, g);
        }
    }
    finish(false);
    return true;
}

void GridPathSearch::finish(bool found) {
    Path& p = *path_;
    if (!found) {
        p.fail("the end cannot be reached from the start");
    } else {
        std::vector<int> chain;
        // The start's parent is -1, which ends the walk back from the end node.
        for (int at = end_; at >= 0; at = parent_[at])
            chain.push_back(at);
        std::reverse(chain.begin(), chain.end());
        const auto& nodes = graph_->nodes();
        for (int index : chain) {
            p.path.push_back({graph_->graphIndex(), index});
            p.vectorPath.push_back(nodes[index].position);
        }
        p.vectorPath.front() = p.startPoint;
        p.vectorPath.back() = p.endPoint;
    }
    path_.reset();
}

}  // namespace fern
