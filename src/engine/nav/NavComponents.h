#pragma once

namespace fern {

// Declares Pathfinder, GridGraph, Seeker, RVOSimulator and RVOController with their scene fields.
void registerNavComponents();

}  // namespace fern
