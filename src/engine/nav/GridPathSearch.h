#pragma once

#include <chrono>
#include <cstdint>
#include <memory>
#include <vector>

#include "engine/nav/GridNode.h"

namespace fern {

class GridGraph;
class Path;

// A* over one grid graph that can stop and go on later, so a search spreads over frames. Steps cost the
// distance between the node positions plus the entered node's penalty (thousandths of a unit); the estimate
// is the straight-line distance to the end node. The open list is a binary heap with ties broken by
// insertion order, so results do not depend on timing.
class GridPathSearch {
public:
    void begin(GridGraph& graph, const std::shared_ptr<Path>& path, int startIndex, int endIndex);
    bool active() const { return path_ != nullptr; }
    const std::shared_ptr<Path>& path() const { return path_; }
    // Expands nodes until the search ends (true) or the deadline passes (checked every few nodes; at least
    // minExpansions nodes are expanded per call).
    bool advance(std::chrono::steady_clock::time_point deadline, int minExpansions = 64);
    void abandon() { path_.reset(); }

private:
    struct OpenEntry {
        float f;
        uint32_t serial;
        int node;
    };
    static bool later(const OpenEntry& a, const OpenEntry& b) {
        return a.f > b.f || (a.f == b.f && a.serial > b.serial);
    }
    void push(int node, float g);
    void finish(bool found);

    GridGraph* graph_ = nullptr;
    std::shared_ptr<Path> path_;
    int end_ = -1;
    uint32_t searchId_ = 0;
    uint32_t serial_ = 0;
    std::vector<uint32_t> seen_;     // searchId_ when the node was reached in this search
    std::vector<uint32_t> closed_;   // searchId_ when the node was expanded in this search
    std::vector<float> g_;
    std::vector<int> parent_;
    std::vector<OpenEntry> open_;
};

}  // namespace fern
