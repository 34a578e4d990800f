// The avoidance circle: N agents evenly spaced on a circle of radius 200 x N / 250 around the origin, each
// heading for the point opposite (radius 1.5, top speed 2, neighbour distance 15, at most 10 neighbours, time
// horizon 10 for agents and obstacles, time step 0.25, one thread). Each step every agent's preferred
// velocity is the unit vector toward its goal (the goal vector itself once closer than 1); the run ends when
// every agent is within its radius of its goal. Reported per agent-step (items), with the number of steps
// and the smallest distance between two agents' centres seen during the run. Times are the thread's CPU time
// spent in the simulation steps: the mean per agent-step, and the median and 95th percentile of the single
// steps' time per agent (a crowd's dense middle phase costs more than its start and end).
#include <benchmark/benchmark.h>

#include <algorithm>
#include <ctime>
#include <cmath>
#include <cstdlib>
#include <limits>
#include <vector>

#include "engine/math/Mathf.h"
#include "engine/nav/AvoidanceSimulator.h"

namespace {

using fern::Vector2;

// The thread's own CPU time: on a shared machine wall time also counts the waits for a core.
double threadSeconds() {
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) * 1e-9;
}

struct CircleResult {
    long steps = 0;
    double seconds = 0.0;  // simulation only
    std::vector<double> stepSeconds;
    float smallestCentreDistance = std::numeric_limits<float>::infinity();
    bool arrived = false;
};

CircleResult runCircle(int n, long maxSteps) {
    fern::rvo::Simulator sim;
    std::vector<Vector2> goals;
    const float radius = 200.0f * static_cast<float>(n) / 250.0f;
    for (int i = 0; i < n; ++i) {
        float angle = 2.0f * fern::Mathf::kPi * static_cast<float>(i) / static_cast<float>(n);
        Vector2 at{radius * std::cos(angle), radius * std::sin(angle)};
        int id = sim.addAgent(at);
        fern::rvo::Agent& a = sim.agent(id);
        a.radius = 1.5f;
        a.maxSpeed = 2.0f;
        a.neighbourDist = 15.0f;
        a.maxNeighbours = 10;
        a.agentTimeHorizon = 10.0f;
        a.obstacleTimeHorizon = 10.0f;
        goals.push_back(-at);
    }
    CircleResult result;
    while (result.steps < maxSteps) {
        bool all = true;
        for (int i = 0; i < n; ++i) {
            fern::rvo::Agent& a = sim.agent(i);
            Vector2 to = goals[static_cast<size_t>(i)] - a.position;
            float d = to.magnitude();
            if (d > a.radius) all = false;
            a.prefVelocity = d > 1.0f ? to / d : to;
        }
        if (all) {
            result.arrived = true;
            break;
        }
        double start = threadSeconds();
        sim.step(0.25f, true);
        double spent = threadSeconds() - start;
        result.seconds += spent;
        result.stepSeconds.push_back(spent);
        ++result.steps;
        // Closest pairs are always among each other's neighbours (the ten nearest within 15).
        for (int i = 0; i < n; ++i)
            for (int j : sim.neighboursOf(i))
                result.smallestCentreDistance =
                    std::min(result.smallestCentreDistance, fern::distance(sim.agent(i).position, sim.agent(j).position));
    }
    return result;
}

// The q-quantile (0..1) of the values, nearest rank.
double quantile(std::vector<double> values, double q) {
    if (values.empty()) return 0.0;
    std::sort(values.begin(), values.end());
    size_t rank = static_cast<size_t>(std::ceil(q * static_cast<double>(values.size())));
    return values[std::min(values.size() - 1, rank > 0 ? rank - 1 : 0)];
}

void BM_AvoidanceCircle(benchmark::State& state) {
    int n = static_cast<int>(state.range(0));
    bool quick = std::getenv("FERN_BENCH_QUICK") != nullptr;
    if (quick) n = std::min(n, 40);
    CircleResult last;
    double agentSteps = 0.0, seconds = 0.0;
    for (auto _ : state) {
        last = runCircle(n, quick ? 200 : 100000);
        state.SetIterationTime(last.seconds);
        agentSteps += static_cast<double>(last.steps) * n;
        seconds += last.seconds;
    }
    state.SetItemsProcessed(static_cast<int64_t>(agentSteps));
    state.counters["us_per_agent_step"] = seconds * 1e6 / std::max(1.0, agentSteps);
    state.counters["p50_us_per_agent_step"] = quantile(last.stepSeconds, 0.50) * 1e6 / n;
    state.counters["p95_us_per_agent_step"] = quantile(last.stepSeconds, 0.95) * 1e6 / n;
    state.counters["steps"] = static_cast<double>(last.steps);
    state.counters["min_centre_distance"] = last.smallestCentreDistance;
    state.counters["arrived"] = last.arrived ? 1 : 0;
}
BENCHMARK(BM_AvoidanceCircle)->Arg(250)->Arg(1000)->UseManualTime()->Iterations(1)->Unit(benchmark::kMillisecond);

}  // namespace
