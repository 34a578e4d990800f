#pragma once

#include <cstdint>
#include <vector>

#include "engine/math/Vector2.h"

namespace fern::rvo {

// One disc agent of the avoidance simulation, in the plane.
struct Agent {
    Vector2 position;
    Vector2 velocity;      // as chosen by the last step
    Vector2 prefVelocity;  // what the agent would like to do
    Vector2 collisionNormal;  // a wall's normal: the next velocity keeps no part running into it
    Vector2 separation;    // push-apart of overlapping discs found by the last step (not yet applied)
    float radius = 0.5f;
    float maxSpeed = 2.0f;
    float neighbourDist = 10.0f;
    float agentTimeHorizon = 2.0f;
    float obstacleTimeHorizon = 2.0f;
    // Vertical extent (elevation of the feet and height): agents that do not overlap in it ignore each other.
    float elevation = 0.0f;
    float height = 2.0f;
    int maxNeighbours = 10;
    // A locked agent stays put and the others treat it as a static obstacle.
    bool locked = false;
    bool alive = true;
    // Set when the preferred velocity lay inside a velocity obstacle in a step (cleared by its reader).
    bool inVO = false;
};

// A static wall of the simulation: the segment from a to b. Agents keep their discs off it.
struct ObstacleSegment {
    Vector2 a, b;
    int obstacle;  // the id addObstacle returned
};

// A half-plane of permitted velocities: those on the left of the directed line through `point`.
struct OrcaLine {
    Vector2 point;
    Vector2 direction;
};

// ORCA local avoidance (optimal reciprocal collision avoidance, after van den Berg, Guy, Lin and Manocha,
// 2011): each step, every agent takes the velocity closest to its preferred one that keeps it out of
// collision with its nearest neighbours for the time horizon, sharing the effort half and half with moving
// neighbours and fully against locked ones. Neighbours come from a uniform grid rebuilt each step (linear in
// the number of agents). A separation pass then resolves what overlap is left, so discs stay apart even in
// dense crowds.
//
// Static walls are polylines of segments. Each segment near an agent bounds its velocity by the tangent of
// the segment's velocity obstacle at the point nearest to standing still (the agent takes the whole effort);
// these bounds are never traded off against the agents' when the crowd leaves no room, and the separation
// pass pushes discs off walls as well. Walls live in their own grid, rebuilt only when they change.
class Simulator {
public:
    int addAgent(Vector2 position);
    void removeAgent(int id);
    Agent& agent(int id) { return agents_[id]; }
    const Agent& agent(int id) const { return agents_[id]; }
    int agentCount() const { return static_cast<int>(agents_.size()) - static_cast<int>(free_.size()); }

    // A wall along the points (a closed polygon joins the last back to the first); returns its id. Fewer
    // than two points, or non-finite ones, add nothing and return -1.
    int addObstacle(const std::vector<Vector2>& points, bool closed);
    void removeObstacle(int id);
    void clearObstacles();
    const std::vector<ObstacleSegment>& obstacleSegments() const { return segments_; }

    // One step of dt seconds: new velocities for every agent; with integrate, positions move by them and the
    // separation is applied at once; otherwise it waits in Agent::separation for whoever moves the agents.
    void step(float dt, bool integrate);

    // How much of an overlap the separation pass removes per step (1: all of it).
    float separationStrength = 1.0f;
    int separationPasses = 4;
    // Whether the push counts as motion of the step (the next step sees the agents moving apart).
    bool velocityFromSeparation = true;
    bool separationEnabled = true;

    // Neighbours found for an agent in the last step (for tests).
    const std::vector<int>& neighboursOf(int id) const { return neighbours_[id]; }

private:
    void buildGrid();
    void findNeighbours(int i);
    void computeVelocity(int i, float dt);
    void separate(bool integrate);
    void buildObstacleGrid(float range);
    void findObstacles(int i);
    void pushOffWalls(int i);
    void keepOnItsSide(int i);
    void takeSeparationIntoVelocity(float dt);

    std::vector<Agent> agents_;
    std::vector<int> free_;
    std::vector<std::vector<int>> neighbours_;
    std::vector<float> neighbourDistSq_;
    std::vector<Vector2> newVelocities_;
    std::vector<OrcaLine> orcaLines_;
    std::vector<OrcaLine> projectedLines_;
    std::vector<int> neighbourFill_;
    // The grid: agents sorted by cell.
    float cellSize_ = 1.0f;
    float minX_ = 0.0f, minY_ = 0.0f;
    int cols_ = 1, rows_ = 1;
    // An agent as the neighbour search reads it, stored in cell order for a compact scan.
    struct CellEntry {
        Vector2 position;
        float bottom, top;
        int id;
    };
    std::vector<int> cellStart_;
    std::vector<CellEntry> cellEntries_;
    std::vector<int> agentCell_;
    // Walls, bucketed by the cells their bounds cover (cells of the longest obstacle range).
    std::vector<ObstacleSegment> segments_;
    int nextObstacle_ = 0;
    bool obstaclesChanged_ = true;
    float obstacleCell_ = 0.0f;
    float obstacleMinX_ = 0.0f, obstacleMinY_ = 0.0f;
    int obstacleCols_ = 0, obstacleRows_ = 0;
    std::vector<int> obstacleCellStart_;
    std::vector<int> obstacleCellSegments_;
    std::vector<uint32_t> segmentStamp_;
    uint32_t stamp_ = 0;
    std::vector<std::vector<int>> obstacleNeighbours_;  // per agent: the wall segments within its range
    std::vector<Vector2> stepStart_;                    // positions before the step, to stop wall crossings
};

}  // namespace fern::rvo
