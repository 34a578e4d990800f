#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <vector>

#include "engine/math/Mathf.h"
#include "engine/nav/AvoidanceSimulator.h"

namespace fern::test {
namespace {

using rvo::Simulator;

struct CrowdRun {
    int steps = 0;
    bool allArrived = false;
    float smallestGap = std::numeric_limits<float>::infinity();  // centre distance minus both radii
};

// Steps every agent toward its goal (unit preferred velocity, the goal vector itself once close) until all
// are within their radius of it.
CrowdRun runToGoals(Simulator& sim, const std::vector<Vector2>& goals, float dt, int maxSteps) {
    CrowdRun run;
    const int n = static_cast<int>(goals.size());
    for (; run.steps < maxSteps; ++run.steps) {
        bool all = true;
        for (int i = 0; i < n; ++i) {
            rvo::Agent& a = sim.agent(i);
            Vector2 to = goals[i] - a.position;
            if (to.magnitude() > a.radius) all = false;
            a.prefVelocity = a.locked ? Vector2{} : to.magnitude() > 1.0f ? to.normalized() : to;
        }
        if (all) {
            run.allArrived = true;
            break;
        }
        sim.step(dt, true);
        for (int i = 0; i < n; ++i)
            for (int j : sim.neighboursOf(i)) {
                float gap = distance(sim.agent(i).position, sim.agent(j).position) - sim.agent(i).radius -
                            sim.agent(j).radius;
                run.smallestGap = std::min(run.smallestGap, gap);
            }
    }
    return run;
}

int addAgent(Simulator& sim, Vector2 at, float radius, float speed) {
    int id = sim.addAgent(at);
    rvo::Agent& a = sim.agent(id);
    a.radius = radius;
    a.maxSpeed = speed;
    a.neighbourDist = 15.0f;
    a.maxNeighbours = 10;
    a.agentTimeHorizon = 10.0f;
    a.obstacleTimeHorizon = 10.0f;
    return id;
}

TEST(AvoidanceTest, TwoAgentsHeadOnPassEachOtherWithoutTheirDiscsOverlapping) {
    Simulator sim;
    sim.separationEnabled = false;  // ORCA alone keeps these two apart
    addAgent(sim, {-10, 0}, 1.0f, 2.0f);
    addAgent(sim, {10, 0.01f}, 1.0f, 2.0f);
    CrowdRun run = runToGoals(sim, {{10, 0}, {-10, 0}}, 0.25f, 400);
    EXPECT_TRUE(run.allArrived);
    EXPECT_GE(run.smallestGap, -0.01f);
    EXPECT_TRUE(sim.agent(0).inVO) << "each had to leave its straight line";
}

TEST(AvoidanceTest, HundredAgentsCrossingACircleAllArriveAndStayApart) {
    Simulator sim;
    std::vector<Vector2> goals;
    const int n = 100;
    const float radius = 60.0f;  // spaced 3.8 apart at the start
    for (int i = 0; i < n; ++i) {
        float angle = 2.0f * Mathf::kPi * i / n;
        Vector2 at{radius * std::cos(angle), radius * std::sin(angle)};
        addAgent(sim, at, 1.0f, 2.0f);
        goals.push_back(-at);
    }
    CrowdRun run = runToGoals(sim, goals, 0.25f, 3000);
    EXPECT_TRUE(run.allArrived) << "after " << run.steps << " steps";
    // At most a tenth of the combined radius lost to overlap.
    EXPECT_GE(run.smallestGap, -0.2f);
}

TEST(AvoidanceTest, ALockedAgentIsWalkedAroundAndNeverMoves) {
    Simulator sim;
    int walker = addAgent(sim, {-8, 0.05f}, 0.5f, 1.5f);
    int rock = addAgent(sim, {0, 0}, 1.0f, 1.5f);
    sim.agent(rock).locked = true;
    CrowdRun run = runToGoals(sim, {{8, 0}, {0, 0}}, 0.1f, 400);
    EXPECT_TRUE(run.allArrived);
    EXPECT_EQ(sim.agent(rock).position, (Vector2{0, 0}));
    EXPECT_GE(run.smallestGap, -0.05f);
    (void)walker;
}

TEST(AvoidanceTest, NeighboursAreTheNearestWithinRangeAndNoMoreThanTheLimit) {
    Simulator sim;
    for (int i = 0; i < 30; ++i)
        addAgent(sim, {static_cast<float>(i), 0}, 0.1f, 1.0f);
    sim.agent(10).maxNeighbours = 4;
    sim.agent(0).neighbourDist = 2.5f;
    sim.step(0.1f, false);
    std::vector<int> near10 = sim.neighboursOf(10);
    std::sort(near10.begin(), near10.end());
    EXPECT_EQ(near10, (std::vector<int>{8, 9, 11, 12}));
    EXPECT_EQ(sim.neighboursOf(0), (std::vector<int>{1, 2}));
    EXPECT_EQ(sim.neighboursOf(20).size(), 10u);
}

}  // namespace
}  // namespace fern::test
