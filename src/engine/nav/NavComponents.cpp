/*
 * Makes the navigation components known to the component registry, each under a string name with
 * its fields bound to member pointers. AreaTag is included although it gets no Lua class of its
 * own. The Lua binding code calls this before it binds any class, and some fields are set up only
 * here and have no Lua counterpart.
 */
#include "engine/nav/NavComponents.h"

#include "engine/core/ComponentRegistry.h"
#include "engine/nav/AreaTag.h"
#include "engine/nav/GridGraph.h"
#include "engine/nav/Pathfinder.h"
#include "engine/nav/RVOController.h"
#include "engine/nav/RVOSimulator.h"
#include "engine/nav/Seeker.h"

namespace fern {

void registerNavComponents() {
    ComponentRegistry::add<Pathfinder>("Pathfinder")
        .field("scanOnStartup", &Pathfinder::scanOnStartup)
        .field("maxFrameTime", &Pathfinder::maxFrameTime)
        .field("maxNearestNodeDistance", &Pathfinder::maxNearestNodeDistance);
    // initialPenalty, collisionCheck, collisionOffset, heightCheck, fromHeight and
    // unwalkableWhenNoGround are registered here but not bound for Lua, so a change to the field
    // set has to be weighed in both places.
    ComponentRegistry::add<GridGraph>("GridGraph")
        .field("width", &GridGraph::width)
        .field("depth", &GridGraph::depth)
        .field("nodeSize", &GridGraph::nodeSize)
        .field("center", &GridGraph::center)
        .field("rotation", &GridGraph::rotation)
        .field("neighbours", &GridGraph::neighbours)
        .field("cutCorners", &GridGraph::cutCorners)
        .field("initialPenalty", &GridGraph::initialPenalty)
        .field("collisionCheck", &GridGraph::collisionCheck)
        .field("collisionDiameter", &GridGraph::collisionDiameter)
        .field("collisionHeight", &GridGraph::collisionHeight)
        .field("collisionOffset", &GridGraph::collisionOffset)
        .field("collisionMask", &GridGraph::collisionMask)
        .field("heightCheck", &GridGraph::heightCheck)
        .field("fromHeight", &GridGraph::fromHeight)
        .field("heightMask", &GridGraph::heightMask)
        .field("unwalkableWhenNoGround", &GridGraph::unwalkableWhenNoGround);
    ComponentRegistry::add<Seeker>("Seeker")
        .field("traversableTags", &Seeker::traversableTags)
        .field("graphMask", &Seeker::graphMask);
    // The plane is an enum stored by name: the strings XZ and XY are the accepted spellings, so
    // renaming one affects data that uses it.
    ComponentRegistry::add<RVOSimulator>("RVOSimulator")
        .field("desiredSimulationFPS", &RVOSimulator::desiredSimulationFPS)
        .enumField("movementPlane", &RVOSimulator::movementPlane,
                   {{"XZ", AvoidancePlane::XZ}, {"XY", AvoidancePlane::XY}});
    // Pathfinder::scan applies the area tags right after scanning each graph.
    ComponentRegistry::add<AreaTag>("AreaTag").field("tag", &AreaTag::tag).field("size", &AreaTag::size);
    // These eight fields match the ones the Lua class exposes; Lua adds a velocity property.
    ComponentRegistry::add<RVOController>("RVOController")
        .field("radius", &RVOController::radius)
        .field("height", &RVOController::height)
        .field("center", &RVOController::center)
        .field("agentTimeHorizon", &RVOController::agentTimeHorizon)
        .field("obstacleTimeHorizon", &RVOController::obstacleTimeHorizon)
        .field("maxNeighbours", &RVOController::maxNeighbours)
        .field("neighbourDist", &RVOController::neighbourDist)
        .field("locked", &RVOController::locked);
}

}  // namespace fern
