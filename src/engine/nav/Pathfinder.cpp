/*
 * Runs path requests over frames. startPath queues a path, processPaths takes it from the queue,
 * prepare finds its end nodes and begins the search, and deliver hands out the finished ones. A
 * single search object serves the whole queue, so paths are worked one after another, and an
 * unfinished one stays in it between calls. Graph indices come from component order and are used
 * alike by node references, masks and scans.
 */
#include "engine/nav/Pathfinder.h"

#include <algorithm>
#include <chrono>
#include <exception>
#include <string>

#include "engine/core/Log.h"
#include "engine/core/SceneObject.h"
#include "engine/nav/AreaTag.h"
#include "engine/nav/GridGraph.h"
#include "engine/physics/PhysicsWorld.h"

namespace fern {

namespace {
// Held as a Ref so that active() can test whether the object is still alive before handing out a
// pointer.
Ref<Pathfinder> activePathfinder;
}  // namespace

Pathfinder* Pathfinder::active() {
    return activePathfinder.alive() ? activePathfinder.get() : nullptr;
}

void Pathfinder::awake() {
    // A later pathfinder does not replace a living one, and none takes over when the active one is
    // destroyed until another awakes.
    if (!active()) activePathfinder = this;
}

void Pathfinder::start() {
    if (scanOnStartup) scan();
}

void Pathfinder::onDestroy() {
    if (activePathfinder.get() == this) activePathfinder = nullptr;
    // Waiting paths are marked failed, but their callbacks are not run.
    for (auto& p : queue_)
        p->fail("the pathfinder was destroyed");
    queue_.clear();
    search_.abandon();
}

std::vector<GridGraph*> Pathfinder::graphs() const {
    std::vector<GridGraph*> out;
    if (!sceneObject()) return out;
    for (Component* c : sceneObject()->getComponents(GridGraph::staticType()))
        out.push_back(static_cast<GridGraph*>(c));
    return out;
}

GridGraph* Pathfinder::graph(int index) const {
    // The list is rebuilt from the components on each call, so adding or removing a graph can
    // shift the indices held in older node references.
    auto all = graphs();
    return index >= 0 && index < static_cast<int>(all.size()) ? all[index] : nullptr;
}

void Pathfinder::scan() {
    // A search under way runs on the old nodes: start it again on the new ones.
    if (search_.active()) {
        // Put at the front to keep its turn; prepare will look up its end nodes anew.
        queue_.push_front(search_.path());
        search_.abandon();
    }
    PhysicsWorld* physics = PhysicsWorld::current();
    auto all = graphs();
    for (size_t i = 0; i < all.size(); ++i) {
        all[i]->scan(physics, static_cast<int>(i));
        // Tags go on after the scan, which sets up the nodes they apply to.
        AreaTag::applyAll(*all[i]);
    }
    ++scanCount_;
}

const GridNode* Pathfinder::nodeOf(NodeRef ref) const {
    GridGraph* g = graph(ref.graphIndex);
    // Only the range is checked, so a reference kept across a rescan may name a different node.
    if (!g || ref.nodeIndex < 0 || ref.nodeIndex >= static_cast<int>(g->nodes().size())) return nullptr;
    return &g->nodes()[ref.nodeIndex];
}

NNInfo Pathfinder::getNearest(Vector3 point, const NNConstraint& constraint) const {
    NNInfo best;
    float bestDistance = 0.0f;
    auto all = graphs();
    for (size_t i = 0; i < all.size(); ++i) {
        // Bit i of the mask admits graph i: a mask of 5 admits graphs 0 and 2.
        if (((constraint.graphMask >> i) & 1u) == 0 || !all[i]->scanned()) continue;
        NNInfo info = all[i]->getNearest(point, constraint, maxNearestNodeDistance);
        if (!info.found()) continue;
        Vector3 d = info.position - point;
        if (constraint.distanceXZ) d.y = 0.0f;
        float dist = d.magnitude();
        // Strictly less, so the lower graph index wins a tie between graphs.
        if (!best.found() || dist < bestDistance) {
            best = info;
            bestDistance = dist;
        }
    }
    return best;
}

void Pathfinder::startPath(const std::shared_ptr<Path>& path) {
    path->setState(PathState::PathQueue);
    queue_.push_back(path);
}

// Finds the end nodes; false (with the path failed) when the search cannot start.
bool Pathfinder::prepare(const std::shared_ptr<Path>& path) {
    NNConstraint c;
    c.graphMask = path->graphMask;
    c.tags = path->enabledTags;
    NNInfo start = getNearest(path->originalStartPoint, c);
    if (!start.found()) {
        path->fail("no walkable node near the start");
        return false;
    }
    c.graphMask = 1u << start.node.graphIndex;  // graphs are not connected to each other
    NNInfo end = getNearest(path->originalEndPoint, c);
    if (!end.found()) {
        path->fail("no walkable node near the end");
        return false;
    }
    // The original points stay untouched, so a path queued again after a rescan is resolved from
    // what was asked.
    path->startPoint = start.position;
    path->endPoint = end.position;
    search_.begin(*graph(start.node.graphIndex), path, start.node.nodeIndex, end.node.nodeIndex);
    return true;
}

void Pathfinder::processPaths(float budgetMs) {
    // Scripts set the budget: anything not a number counts as none, and a minute caps what the clock can add.
    if (!(budgetMs >= 0.0f)) budgetMs = 0.0f;
    budgetMs = std::min(budgetMs, 60000.0f);
    auto deadline = std::chrono::steady_clock::now() +
                    std::chrono::duration_cast<std::chrono::steady_clock::duration>(
                        std::chrono::duration<double, std::milli>(budgetMs));
    // Stays true until a search has advanced, so even a zero budget starts one; canceled paths and
    // failed starts do not use it up.
    bool first = true;
    while (search_.active() || !queue_.empty()) {
        if (!search_.active()) {
            if (!first && std::chrono::steady_clock::now() >= deadline) break;
            std::shared_ptr<Path> next = queue_.front();
            queue_.pop_front();
            if (next->canceled()) continue;
            next->setState(PathState::Processing);
            if (!prepare(next)) {
                // A path that cannot start still goes through deliver, so its callback hears of
                // the failure.
                finished_.push_back(next);
                continue;
            }
        }
        std::shared_ptr<Path> running = search_.path();
        ++running->framesUsed;
        // Only the first search of a frame is promised a minimum of progress.
        bool done = search_.advance(deadline, first ? 64 : 0);
        first = false;
        // Out of time: the search stays active and the next call goes on with it.
        if (!done) break;
        if (!running->canceled()) finished_.push_back(running);
    }
    // Comes last because a callback may destroy this object, after which no member may be touched.
    deliver();
}

void Pathfinder::update() {
    processPaths(maxFrameTime);
}

void Pathfinder::deliver() {
    // The callbacks may start, cancel or destroy anything, this pathfinder included.
    std::vector<std::shared_ptr<Path>> done;
    // Working on a local list lets a callback call processPaths again without delivering these
    // paths twice.
    done.swap(finished_);
    for (auto& p : done)
        p->setState(PathState::ReturnQueue);
    for (auto& p : done) {
        // Checked here again since an earlier callback in this round may have canceled this path.
        if (p->canceled()) continue;
        p->setState(PathState::Returned);
        // One failing receiver does not keep the others from their paths.
        try {
            // The callback is copied first, so it stays whole while running even if it replaces
            // the path's own callback.
            if (auto callback = p->callback) callback(p);
        } catch (const std::exception& e) {
            Log::error(std::string("path callback failed: ") + e.what());
        }
    }
}

}  // namespace fern
