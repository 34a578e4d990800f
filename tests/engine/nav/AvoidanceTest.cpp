/*
 * Drives a crowd simulator through small scenes and judges it by what can be measured from
 * outside: arrival, gaps between discs, wall crossings and neighbour lists. The two drivers,
 * runToGoals and walkAgainstWalls, share one cycle: set each agent's preferred velocity from its
 * goal, step the simulator, then measure the new positions. Goals are matched to agents by index,
 * so agents have to be added in the same order as their goals. The first driver stops once
 * everyone has arrived, while the second runs a fixed number of steps and counts arrivals at the
 * end.
 */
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

// What runToGoals saw. A negative smallestGap means two discs overlapped at some step, and it
// stays infinite if no agent ever had a neighbour.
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
    // Arrival is tested before stepping, so steps counts completed steps only and the positions
    // after the last permitted step are not tested again.
    for (; run.steps < maxSteps; ++run.steps) {
        bool all = true;
        for (int i = 0; i < n; ++i) {
            rvo::Agent& a = sim.agent(i);
            Vector2 to = goals[i] - a.position;
            if (to.magnitude() > a.radius) all = false;
            // Below one unit the offset itself is the velocity, so an agent brakes smoothly: 0.4
            // away it asks for speed 0.4, and a step of 0.25 covers 0.1 instead of overshooting. A
            // locked agent asks for no motion.
            a.prefVelocity = a.locked ? Vector2{} : to.magnitude() > 1.0f ? to.normalized() : to;
        }
        if (all) {
            run.allArrived = true;
            break;
        }
        sim.step(dt, true);
        // Measured after the move and only between listed neighbours, which keeps a large crowd
        // cheap to check. A pair seen from both sides does no harm to a minimum.
        for (int i = 0; i < n; ++i)
            for (int j : sim.neighboursOf(i)) {
                // Centres 1.9 apart with two radii of 1 give a gap of -0.1, an overlap of 0.1.
                float gap = distance(sim.agent(i).position, sim.agent(j).position) - sim.agent(i).radius -
                            sim.agent(j).radius;
                run.smallestGap = std::min(run.smallestGap, gap);
            }
    }
    return run;
}

// Adds an agent with the settings these tests share and returns its id. Tests that need another
// range or neighbour limit change it on the agent afterwards, before the first step.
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
    // The offset of 0.01 breaks the mirror symmetry of the meeting, so there is a side to pass on.
    addAgent(sim, {10, 0.01f}, 1.0f, 2.0f);
    // Undisturbed, 19 units at speed 1 and 0.25 per step take about 76 steps, so 400 leaves ample
    // room for the detour.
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
        // Each goal lies diametrically opposite its agent, so all straight ways meet in the centre
        // and the crowd is densest there.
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
    // The rock's goal is the spot it stands on, so it counts as arrived from the start and the
    // result depends on the walker alone.
    CrowdRun run = runToGoals(sim, {{8, 0}, {0, 0}}, 0.1f, 400);
    EXPECT_TRUE(run.allArrived);
    // Compared exactly, because a locked agent must not drift even by a rounding error.
    EXPECT_EQ(sim.agent(rock).position, (Vector2{0, 0}));
    EXPECT_GE(run.smallestGap, -0.05f);
    (void)walker;
}

TEST(AvoidanceTest, NeighboursAreTheNearestWithinRangeAndNoMoreThanTheLimit) {
    Simulator sim;
    for (int i = 0; i < 30; ++i)
        addAgent(sim, {static_cast<float>(i), 0}, 0.1f, 1.0f);
    // Agents stand one unit apart, so agent 10 has 9 and 11 at distance 1, then 8 and 12 at
    // distance 2. A limit of 4 cuts cleanly between distances, with no tie to settle.
    sim.agent(10).maxNeighbours = 4;
    // A range of 2.5 takes in the agents at 1 and 2 but not the one at 3, well before the limit of
    // 10 matters.
    sim.agent(0).neighbourDist = 2.5f;
    sim.step(0.1f, false);
    std::vector<int> near10 = sim.neighboursOf(10);
    std::sort(near10.begin(), near10.end());
    EXPECT_EQ(near10, (std::vector<int>{8, 9, 11, 12}));
    // Not sorted first, unlike the list above, so this also expects the nearer neighbour to come
    // first.
    EXPECT_EQ(sim.neighboursOf(0), (std::vector<int>{1, 2}));
    // Within 15 units agent 20 has 24 others, 5 to 19 and 21 to 29, so here the limit decides.
    EXPECT_EQ(sim.neighboursOf(20).size(), 10u);
}

// The wall segments an agent's disc overlaps or whose segment its last move went through.
struct WallWatch {
    int overlaps = 0;
    int crossings = 0;
    float closest =
        std::numeric_limits<float>::infinity();  // smallest centre distance to a wall minus radius

    // Call it once per agent after each step, with the position the agent had before that step.
    // Counts add up per wall and per step, so an agent that stays in a wall for three steps adds
    // three overlaps.
    void check(const Simulator& sim, int id, Vector2 before) {
        const rvo::Agent& a = sim.agent(id);
        for (const rvo::ObstacleSegment& s : sim.obstacleSegments()) {
            Vector2 ab = s.b - s.a;
            // Projects the centre onto the wall and clamps to its ends. For a wall from (0, -6) to
            // (0, 12) and an agent at (0, 14), t is 360 / 324, clamped to 1, so the distance runs
            // to the end (0, 12) and is 2. Segments need a length, as its square is the divisor.
            float t = std::clamp(dot(a.position - s.a, ab) / ab.sqrMagnitude(), 0.0f, 1.0f);
            float gap = distance(s.a + ab * t, a.position) - a.radius;
            closest = std::min(closest, gap);
            if (gap < -0.01f) ++overlaps;
            // The move from before to now against the segment, by the signs of the cross products.
            auto side = [&](Vector2 p) { return ab.x * (p.y - s.a.y) - ab.y * (p.x - s.a.x); };
            Vector2 move = a.position - before;
            auto moveSide = [&](Vector2 p) { return move.x * (p.y - before.y) - move.y * (p.x - before.x); };
            // Both products must be negative: the move's ends lie on opposite sides of the wall's
            // line, and the wall's ends on opposite sides of the move's line. Merely touching
            // gives zero and does not count. This catches a fast agent that jumps a wall between
            // two steps without ever overlapping it.
            if (side(before) * side(a.position) < 0.0f && moveSide(s.a) * moveSide(s.b) < 0.0f) ++crossings;
        }
    }
};

// Runs all the steps without stopping early, so walls are also watched while agents settle at
// their goals. The value in arrived is overwritten, not added to.
WallWatch walkAgainstWalls(Simulator& sim, const std::vector<Vector2>& goals, int steps, int& arrived) {
    WallWatch watch;
    const int n = static_cast<int>(goals.size());
    std::vector<Vector2> before(goals.size());
    for (int step = 0; step < steps; ++step) {
        for (int i = 0; i < n; ++i) {
            rvo::Agent& a = sim.agent(i);
            Vector2 to = goals[static_cast<size_t>(i)] - a.position;
            // Unlike runToGoals this asks for full speed, which presses agents harder against the
            // walls.
            a.prefVelocity = to.magnitude() > 1.0f ? to.normalized() * a.maxSpeed : to;
            // Saved before the step, as the crossing test needs both ends of the move.
            before[static_cast<size_t>(i)] = a.position;
        }
        sim.step(0.25f, true);
        for (int i = 0; i < n; ++i)
            watch.check(sim, i, before[static_cast<size_t>(i)]);
    }
    arrived = 0;
    for (int i = 0; i < n; ++i)
        if (distance(sim.agent(i).position, goals[static_cast<size_t>(i)]) <= sim.agent(i).radius) ++arrived;
    return watch;
}

TEST(AvoidanceTest, AgentsSlideAlongAWallAndRoundItsEndWithoutCrossingIt) {
    Simulator sim;
    EXPECT_GE(sim.addObstacle({{0, -6}, {0, 12}}, false), 0);
    std::vector<Vector2> goals;
    for (int k = 0; k < 8; ++k) {
        addAgent(sim, {-4, -4.0f + static_cast<float>(k)}, 0.5f, 2.0f);
        // Beyond the wall's upper end: every straight way there runs into the wall.
        goals.push_back({6, 16.0f + static_cast<float>(k) * 1.2f});
    }
    int arrived = 0;
    WallWatch watch = walkAgainstWalls(sim, goals, 300, arrived);
    EXPECT_EQ(watch.crossings, 0);
    EXPECT_EQ(watch.overlaps, 0);
    // The agents start 3.5 clear of the wall, so a value below 1 proves that the wall was really
    // approached.
    EXPECT_LT(watch.closest, 1.0f) << "they came close: the wall was in their way";
    EXPECT_EQ(arrived, 8) << "sliding up the wall takes them round its end";
}

TEST(AvoidanceTest, NoAgentEntersAClosedPolygonInACrowdThatCrossesIt) {
    Simulator sim;
    sim.addObstacle({{-3, -3}, {3, -3}, {3, 3}, {-3, 3}}, true);
    // Four points give four segments because a closed outline also joins the last point to the
    // first.
    ASSERT_EQ(sim.obstacleSegments().size(), 4u);
    std::vector<Vector2> goals;
    const int n = 24;
    for (int i = 0; i < n; ++i) {
        float angle = 2.0f * Mathf::kPi * static_cast<float>(i) / n;
        Vector2 at{15.0f * std::cos(angle), 15.0f * std::sin(angle)};
        addAgent(sim, at, 0.6f, 2.0f);
        goals.push_back(-at);
    }
    int arrived = 0;
    WallWatch watch = walkAgainstWalls(sim, goals, 120, arrived);
    EXPECT_EQ(watch.crossings, 0);
    EXPECT_EQ(watch.overlaps, 0);
    // Distances to the edges cannot tell inside from outside: an agent at the centre would have a
    // gap of 2.4 to each edge. Hence the separate test of the final positions.
    for (int i = 0; i < n; ++i) {
        Vector2 p = sim.agent(i).position;
        EXPECT_FALSE(std::fabs(p.x) < 3.0f && std::fabs(p.y) < 3.0f) << "agent " << i << " inside the box";
    }
}

TEST(AvoidanceTest, ObstaclesNeedTwoFinitePointsAndCanBeRemoved) {
    Simulator sim;
    EXPECT_EQ(sim.addObstacle({{0, 0}}, false), -1);
    EXPECT_EQ(sim.addObstacle({{0, 0}, {std::nanf(""), 1}}, false), -1);
    int wall = sim.addObstacle({{0, -6}, {0, 6}}, false);
    // Three points left open make two segments, which with the single one of the first wall gives
    // the three expected below.
    int other = sim.addObstacle({{5, 40}, {6, 40}, {6, 41}}, false);
    EXPECT_EQ(sim.obstacleSegments().size(), 3u);
    sim.removeObstacle(wall);
    ASSERT_EQ(sim.obstacleSegments().size(), 2u);
    // The id handed out earlier must still name the same obstacle after another one was removed.
    EXPECT_EQ(sim.obstacleSegments()[0].obstacle, other);
    // Without the wall an agent walks straight through where it stood; one very far from every wall is
    // simply not near any.
    addAgent(sim, {-3, 0}, 0.5f, 2.0f);
    addAgent(sim, {3e30f, -3e30f}, 0.5f, 2.0f);
    int arrived = 0;
    walkAgainstWalls(sim, {{3, 0}, {3e30f, -3e30f}}, 20, arrived);
    EXPECT_EQ(arrived, 2);
}

}  // namespace
}  // namespace fern::test
