/*
 * Starts engine cross-fades on the graphics at and below the target when an action is run; nothing
 * here writes a colour on later ticks.
 */
#include "host/actions/AcFade.h"

#include "engine/core/SceneObject.h"
#include "engine/ui/Graphic.h"

namespace fern::host::Game {

namespace {

template <class Fade>
void forEachGraphic(SceneObject* target, Fade fade) {
    if (!target) return;
    // The cast holds because the search asks for Graphic components only.
    for (Component* c : target->getComponentsInChildren(Graphic::staticType()))
        fade(*static_cast<Graphic*>(c));
}

}  // namespace

void AcFadeTo::runWidthTarget(SceneObject* target) {
    AcTimeAction::runWidthTarget(target);
    // The duration is handed over here, so changing m_duration later does not reach this call.
    forEachGraphic(target, [this](Graphic& g) { g.crossFadeAlpha(m_end, m_duration, true); });
}

void AcColorTo::runWidthTarget(SceneObject* target) {
    AcTimeAction::runWidthTarget(target);
    forEachGraphic(target, [this](Graphic& g) { g.crossFadeColor(m_end, m_duration, true, true); });
}

}  // namespace fern::host::Game
