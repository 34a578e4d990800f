#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/math/Vector3.h"
#include "engine/nav/GridNode.h"

namespace fern {

// Where a path is in the pathfinder's pipeline.
enum class PathState { Created = 0, PathQueue = 1, Processing = 2, ReturnQueue = 3, Returned = 4 };

// A search from a start point to an end point and its result: the nodes from the start's node to the end's,
// and the polyline through them (the first and last points are the closest points on the end nodes to the
// requested points). A holder of a path claims it and releases it when done with it.
class Path {
public:
    using Callback = std::function<void(const std::shared_ptr<Path>&)>;

    Path(Vector3 start, Vector3 end) : originalStartPoint(start), originalEndPoint(end), startPoint(start), endPoint(end) {}

    // Start-to-end paths are the only kind this package makes; other kinds may exist in game code.
    virtual ~Path() = default;
    virtual bool isStartToEnd() const { return true; }

    Vector3 originalStartPoint;
    Vector3 originalEndPoint;
    Vector3 startPoint;
    Vector3 endPoint;
    std::vector<NodeRef> path;
    std::vector<Vector3> vectorPath;
    uint32_t enabledTags = 0xFFFFFFFFu;
    uint32_t graphMask = 0xFFFFFFFFu;
    Callback callback;

    bool error() const { return error_; }
    const std::string& errorLog() const { return errorLog_; }
    void fail(std::string why);
    PathState state() const { return state_; }
    void setState(PathState s) { state_ = s; }
    bool isDone() const { return state_ == PathState::Returned; }
    bool canceled() const { return canceled_; }
    void cancel();

    void claim(const void* owner);
    // A release by an owner that holds no claim is logged and ignored.
    void release(const void* owner);
    int claimCount() const { return static_cast<int>(claims_.size()); }
    bool claimedBy(const void* owner) const;

    // Search statistics.
    int searchedNodes = 0;
    int framesUsed = 0;

private:
    bool error_ = false;
    bool canceled_ = false;
    std::string errorLog_;
    PathState state_ = PathState::Created;
    std::vector<const void*> claims_;
};

}  // namespace fern
