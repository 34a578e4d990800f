#pragma once

#include <deque>
#include <memory>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/math/Vector3.h"
#include "engine/nav/GridPathSearch.h"
#include "engine/nav/NNConstraint.h"
#include "engine/nav/Path.h"

namespace fern {

class GridGraph;

// The active pathfinding instance: the grid graphs on its own scene object (in component order, which is
// their graph index), scanned before the first frame when scanOnStartup is set and again on scan(); the
// queue of path requests, searched in the frame's update within maxFrameTime milliseconds (a search that
// does not fit goes on in the next frame); and nearest-node queries. The first one awake is the active one.
class Pathfinder : public Component {
public:
    FERN_OBJECT(Pathfinder, Component)

    static Pathfinder* active();

    bool scanOnStartup = true;
    float maxFrameTime = 1.0f;                 // milliseconds of path search per frame
    float maxNearestNodeDistance = 100.0f;     // how far nearest-node queries look

    // Rescans every graph.
    void scan();
    int scanCount() const { return scanCount_; }
    std::vector<GridGraph*> graphs() const;
    GridGraph* graph(int index) const;

    // Queues a path (its completion callback runs in a later frame's update; a path that cannot start
    // fails at once and is returned in the next update).
    void startPath(const std::shared_ptr<Path>& path);
    // Runs the queue now, as the frame's update does, with this budget in milliseconds.
    void processPaths(float budgetMs);
    size_t queuedPaths() const { return queue_.size() + (search_.active() ? 1 : 0); }

    NNInfo getNearest(Vector3 point, const NNConstraint& constraint) const;
    NNInfo getNearest(Vector3 point) const { return getNearest(point, NNConstraint{}); }
    const GridNode* nodeOf(NodeRef ref) const;

    void awake() override;
    void start() override;
    void update() override;
    void onDestroy() override;

private:
    bool prepare(const std::shared_ptr<Path>& path);
    void deliver();

    std::deque<std::shared_ptr<Path>> queue_;
    std::vector<std::shared_ptr<Path>> finished_;
    GridPathSearch search_;
    int scanCount_ = 0;
};

}  // namespace fern
