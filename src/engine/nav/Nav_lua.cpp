/*
 * Exposes the navigation components to Lua. Registration runs first, then the graph, pathfinder
 * and seeker classes are bound, then the avoidance classes. Plain settings go through as fields
 * bound to members, while lambdas adapt the calls whose C++ form does not suit scripts: node
 * pointers become booleans or optional positions, bit masks become signed integers, and optional
 * arguments get defaults.
 */
#include <cstdint>
#include <optional>
#include <vector>

#include "engine/lua/Class.h"
#include "engine/lua/EngineBindings.h"
#include "engine/nav/GridGraph.h"
#include "engine/nav/NavBindings.h"
#include "engine/nav/NavComponents.h"
#include "engine/nav/Pathfinder.h"
#include "engine/nav/RVOController.h"
#include "engine/nav/RVOSimulator.h"
#include "engine/nav/Seeker.h"

namespace fern::lua {

namespace {

void bindGraphs(lua_State* L) {
    // Scan runs at once inside the script call, and any search under way is queued again by it.
    Class<Pathfinder>(L, "Pathfinder")
        .base<Component>()
        .staticProperty("active", [] { return Pathfinder::active(); })
        .field("scanOnStartup", &Pathfinder::scanOnStartup)
        .field("maxFrameTime", &Pathfinder::maxFrameTime)
        .field("maxNearestNodeDistance", &Pathfinder::maxNearestNodeDistance)
        .property("graphs", &Pathfinder::graphs)
        .property("scanCount", &Pathfinder::scanCount)
        .method("Scan", &Pathfinder::scan)
        .method("GetNearest",
                [](const Pathfinder& p, Vector3 point) -> std::optional<Vector3> {
                    // The default constraint applies: walkable nodes of any tag on any graph,
                    // within maxNearestNodeDistance.
                    NNInfo info = p.getNearest(point);
                    // An empty optional tells the script that nothing was in reach, which a zero
                    // vector could not, being a valid position.
                    if (!info.found()) return std::nullopt;
                    return info.position;
                });
    // SetTag keeps the low five bits of the tag, so 33 becomes 1. This bounds the shift in
    // NNConstraint::suitable, which picks one of 32 tag bits.
    Class<GridGraph>(L, "GridGraph")
        .base<Component>()
        .field("width", &GridGraph::width)
        .field("depth", &GridGraph::depth)
        .field("nodeSize", &GridGraph::nodeSize)
        .field("center", &GridGraph::center)
        .field("rotation", &GridGraph::rotation)
        .field("neighbours", &GridGraph::neighbours)
        .field("cutCorners", &GridGraph::cutCorners)
        .field("collisionMask", &GridGraph::collisionMask)
        .field("heightMask", &GridGraph::heightMask)
        .field("collisionDiameter", &GridGraph::collisionDiameter)
        .field("collisionHeight", &GridGraph::collisionHeight)
        .method("IsWalkable",
                [](const GridGraph& g, int x, int z) {
                    // The node pointer is null when there is no such node, and that counts as not
                    // walkable.
                    const GridNode* n = g.node(x, z);
                    return n && n->walkable;
                })
        .method("NodePosition",
                [](const GridGraph& g, int x, int z) -> std::optional<Vector3> {
                    const GridNode* n = g.node(x, z);
                    // Unlike IsWalkable, a missing node is reported as an empty result, so it can
                    // be told apart from a node at the origin.
                    if (!n) return std::nullopt;
                    return n->position;
                })
        // Whether the point stands on a walkable node (its border included).
        .method("IsWalkableAt",
                [](const GridGraph& g, Vector3 point) {
                    // The default constraint already demands a walkable node. Measuring in XZ
                    // leaves height out of the distance, and the limit of 0.01 turns the
                    // nearest-node query into a test of standing on the node, with a little
                    // tolerance at its edge.
                    NNConstraint c;
                    c.distanceXZ = true;
                    NNInfo info = g.getNearest(point, c, 0.01f);
                    return info.found();
                })
        .method("SetTag", [](GridGraph& g, int x, int z, int tag) { g.setTag(x, z, static_cast<uint8_t>(tag & 31)); })
        .method("SetWalkable", &GridGraph::setWalkable);
    // Both masks cross to Lua as signed 32-bit integers with their bits unchanged. A mask with all
    // bits set reads as -1 in a script, and writing -1 sets all 32 bits again.
    Class<Seeker>(L, "Seeker")
        .base<Component>()
        .property(
            "traversableTags", [](const Seeker& s) { return static_cast<int32_t>(s.traversableTags); },
            [](Seeker& s, int32_t tags) { s.traversableTags = static_cast<uint32_t>(tags); })
        .property(
            "graphMask", [](const Seeker& s) { return static_cast<int32_t>(s.graphMask); },
            [](Seeker& s, int32_t mask) { s.graphMask = static_cast<uint32_t>(mask); })
        .method("IsDone", &Seeker::isDone)
        .method("CancelCurrentPathRequest", &Seeker::cancelCurrentPathRequest);
}

void bindAvoidance(lua_State* L) {
    Class<RVOSimulator>(L, "RVOSimulator")
        .base<Component>()
        .staticProperty("active", [] { return RVOSimulator::active(); })
        .field("desiredSimulationFPS", &RVOSimulator::desiredSimulationFPS)
        .property("deltaTime", &RVOSimulator::deltaTime)
        .method("AddObstacle",
                [](RVOSimulator& s, const std::vector<Vector3>& points, std::optional<bool> closed) {
                    // Leaving out the second argument makes an open obstacle; the result of
                    // addObstacle goes back to the script.
                    return s.addObstacle(points, closed.value_or(false));
                })
        .method("RemoveObstacle", &RVOSimulator::removeObstacle);
    Class<RVOController>(L, "RVOController")
        .base<Component>()
        .field("radius", &RVOController::radius)
        .field("height", &RVOController::height)
        .field("center", &RVOController::center)
        .field("agentTimeHorizon", &RVOController::agentTimeHorizon)
        .field("obstacleTimeHorizon", &RVOController::obstacleTimeHorizon)
        .field("maxNeighbours", &RVOController::maxNeighbours)
        .field("neighbourDist", &RVOController::neighbourDist)
        .field("locked", &RVOController::locked)
        .property("velocity", &RVOController::velocity);
}

}  // namespace

void registerNavBindings(lua_State* L) {
    // Components are registered before any class is bound.
    registerNavComponents();
    bindGraphs(L);
    bindAvoidance(L);
}

}  // namespace fern::lua
