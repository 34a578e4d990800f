/*
 * Answers a press with a grey tint and a shrink, and a release with the reverse. The tint is
 * written directly, while the scaling is queued on the UIBaseItem found in awake(). On release the
 * colour reset is the last step of that queue, so it waits for the scale to finish.
 */
#include "host/ui/ButtonEffectFunction.h"

#include <memory>
#include <utility>

#include "engine/core/SceneObject.h"
#include "engine/core/Transform.h"
#include "engine/ui/Graphic.h"
#include "host/actions/AcCallFuncOAction.h"
#include "host/actions/AcQueue.h"
#include "host/actions/AcScale.h"
#include "host/ui/UIBaseItem.h"

namespace fern::host {

void ButtonEffectFunction::awake() {
    selfItem = getComponent<Graphic>();
    ub = getComponent<Game::UIBaseItem>();
    // Both scale targets derive from this stored value, not from the current scale, so quick
    // repeated presses don't shrink the button further.
    originScale = transform()->localScale();
}

void ButtonEffectFunction::onPointerDown(PointerEventData&) {
    runPressScaleAction();
    tint(greyColor);
}

void ButtonEffectFunction::onPointerUp(PointerEventData&) {
    // The callback runs after this method has returned, so it holds a Ref and tests it before
    // touching the component.
    Ref<ButtonEffectFunction> self(this);
    runReleaseScaleAction([self] {
        if (self) self->tint(self->normalColor);
    });
}

void ButtonEffectFunction::tint(Color color) {
    // The colour is overwritten, not multiplied: a graphic with a tint of its own ends up at
    // normalColor after a release.
    if (Graphic* own = selfItem.get()) own->setColor(color);
    for (const Ref<Graphic>& g : GreyObjects)
        if (Graphic* graphic = g.get()) graphic->setColor(color);
}

void ButtonEffectFunction::runPressScaleAction() {
    Game::UIBaseItem* item = ub.get();
    if (!item) return;
    // This also drops a pending release queue with its colour reset, so the button stays grey
    // while it is held again.
    item->removeAllAction();
    item->runAction(std::make_shared<Game::AcScaleTo>(kScaleDuration, kPressedScale * originScale.x,
                                                      kPressedScale * originScale.y,
                                                      kPressedScale * originScale.z));
}

void ButtonEffectFunction::runReleaseScaleAction(std::function<void()> restore) {
    Game::UIBaseItem* item = ub.get();
    if (!item) {
        // Nothing to run the scale on: the colours come back at once.
        if (restore) restore();
        return;
    }
    item->removeAllAction();
    auto queue = std::make_shared<Game::AcQueue>();
    queue->addAction(
        std::make_shared<Game::AcScaleTo>(kScaleDuration, originScale.x, originScale.y, originScale.z));
    queue->addAction(std::make_shared<Game::AcCallFuncOAction>([restore = std::move(restore)](SceneObject*) {
        if (restore) restore();
    }));
    item->runAction(queue);
}

}  // namespace fern::host
