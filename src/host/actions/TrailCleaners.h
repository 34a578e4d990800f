#pragma once

#include "engine/core/Component.h"

namespace fern::host {

// Clears the trail on its object and every trail below it when it is disabled (or its object deactivated),
// so that an effect switched on again somewhere else does not draw a streak from where it was.
class CxTrailCleaner : public Component {
public:
    FERN_OBJECT(CxTrailCleaner, Component)
    void onDisable() override;
};

// The same as CxTrailCleaner; effect templates use either name.
class TrailEffectClean : public Component {
public:
    FERN_OBJECT(TrailEffectClean, Component)
    void onDisable() override;
};

// Clears every trail renderer on `component`'s object and below it.
void clearTrails(const Component& component);

}  // namespace fern::host
