#pragma once

#include <functional>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/math/Color.h"
#include "engine/math/Vector3.h"
#include "engine/ui/PointerEventData.h"

namespace fern {
class Graphic;
}

namespace fern::host {

namespace Game {
class UIBaseItem;
}

// The press effect of a button: on press it shrinks to 95 % of the scale it had at creation and greys its own
// graphic and GreyObjects; on release it scales back and then restores their colours. The scaling runs as
// actions on the UIBaseItem of the same object, so a new press cancels what is left of the release.
class ButtonEffectFunction : public Component, public PointerHandler {
public:
    FERN_OBJECT(ButtonEffectFunction, Component)

    static constexpr float kPressedScale = 0.95f;
    static constexpr float kScaleDuration = 0.05f;

    // Records selfItem, ub and originScale.
    void awake() override;
    void onPointerDown(PointerEventData& event) override;
    void onPointerUp(PointerEventData& event) override;
    uint16_t pointerEntries() const override { return kDownEntry | kUpEntry; }

    // Extra graphics to tint with the button's own (set in the templates; null entries are skipped).
    std::vector<Ref<Graphic>> GreyObjects;
    Color greyColor{0.78481f, 0.78481f, 0.78481f, 1.0f};
    Ref<Graphic> selfItem;
    Ref<Game::UIBaseItem> ub;
    Color normalColor{1.0f, 1.0f, 1.0f, 1.0f};
    Vector3 originScale{1.0f, 1.0f, 1.0f};

private:
    // The scaling part, on ub's actions: drop the running ones and scale to kPressedScale x originScale.
    void runPressScaleAction();
    // Drop the running actions, scale back to originScale, then call `restore` (a queue of the two steps).
    void runReleaseScaleAction(std::function<void()> restore);
    void tint(Color color);
};

}  // namespace fern::host
