/*
 * Shared fixture for navigation tests: it starts an engine, puts a pathfinder and a grid graph on
 * one object, and lets a test draw the graph as text. A test calls draw first, then requests
 * paths, then frames to let the engine deliver them, and reads the result with cells.
 */
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/core/Engine.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Transform.h"
#include "engine/nav/GridGraph.h"
#include "engine/nav/Pathfinder.h"
#include "engine/nav/Seeker.h"
#include "engine/physics/Collider.h"
#include "engine/physics/PhysicsWorld.h"
#include "support/TempDir.h"

namespace fern::test {

// An engine with a pathfinder whose first graph is drawn by hand: rows of '.' (walkable) and '#' (wall),
// the first row at the largest z, one unit per node, node (0, 0) centred at (0.5, 0, 0.5).
class NavTest : public ::testing::Test {
protected:
    void SetUp() override {
        engine = std::make_unique<Engine>(dir.path());
        SceneObject* o = SceneObject::create("Pathfinder");
        pathfinder = o->addComponent<Pathfinder>();
        // Switched off so that no scan on startup replaces the graph a test has drawn.
        pathfinder->scanOnStartup = false;
        graph = o->addComponent<GridGraph>();
    }
    void TearDown() override { engine.reset(); }

    // Needs at least one row, and rows of equal length. The text is read from the bottom up: with
    // five rows, z = 0 comes from rows[4].
    void draw(const std::vector<std::string>& rows, int neighbours = 8) {
        graph->width = static_cast<int>(rows.front().size());
        graph->depth = static_cast<int>(rows.size());
        graph->nodeSize = 1.0f;
        // Half the size as the centre puts the grid's corner on the origin, so node (x, z) covers
        // x to x + 1.
        graph->center = {graph->width * 0.5f, 0.0f, graph->depth * 0.5f};
        graph->neighbours = neighbours;
        graph->heightCheck = false;
        graph->collisionCheck = false;
        graph->scan(nullptr, 0);
        for (int z = 0; z < graph->depth; ++z)
            for (int x = 0; x < graph->width; ++x)
                if (rows[graph->depth - 1 - z][x] == '#') graph->node(x, z)->walkable = false;
        // The scan linked the nodes while all were still open, so the links have to be rebuilt
        // once the walls are marked.
        graph->recalculateConnections();
    }
    static Vector3 at(int x, int z) { return {x + 0.5f, 0.0f, z + 0.5f}; }

    // The node coordinates of a finished path.
    std::vector<std::pair<int, int>> cells(const Path& p) const {
        std::vector<std::pair<int, int>> out;
        for (NodeRef r : p.path) {
            const GridNode* n = pathfinder->nodeOf(r);
            out.emplace_back(n->x, n->z);
        }
        return out;
    }
    // Steps the engine by thirtieths of a second. Requests are answered during these steps.
    void frames(int n) {
        for (int i = 0; i < n; ++i)
            engine->step(1.0 / 30.0);
    }

    TempDir dir;
    std::unique_ptr<Engine> engine;
    // Both pointers belong to objects of the engine and dangle once TearDown has reset it.
    Pathfinder* pathfinder = nullptr;
    GridGraph* graph = nullptr;
};

}  // namespace fern::test
