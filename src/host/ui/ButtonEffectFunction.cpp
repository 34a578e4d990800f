#include "host/ui/ButtonEffectFunction.h"

#include <utility>

#include "engine/core/SceneObject.h"
#include "engine/core/Transform.h"
#include "engine/ui/Graphic.h"
#include "host/ui/UIBaseItem.h"

namespace fern::host {

void ButtonEffectFunction::awake() {
    selfItem = getComponent<Graphic>();
    ub = getComponent<Game::UIBaseItem>();
    originScale = transform()->localScale();
}

void ButtonEffectFunction::onPointerDown(PointerEventData&) {
    runPressScaleAction();
    tint(greyColor);
}

void ButtonEffectFunction::onPointerUp(PointerEventData&) {
    Ref<ButtonEffectFunction> self(this);
    runReleaseScaleAction([self] {
        if (self) self->tint(self->normalColor);
    });
}

void ButtonEffectFunction::tint(Color color) {
    if (Graphic* own = selfItem.get()) own->setColor(color);
    for (const Ref<Graphic>& g : GreyObjects)
        if (Graphic* graphic = g.get()) graphic->setColor(color);
}

// The action system owns the scale actions of the effect; until it runs them on ub, the button keeps its
// scale and the release restores the colours at once.
void ButtonEffectFunction::runPressScaleAction() {}

void ButtonEffectFunction::runReleaseScaleAction(std::function<void()> restore) {
    if (restore) restore();
}

}  // namespace fern::host
