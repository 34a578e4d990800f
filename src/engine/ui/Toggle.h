#pragma once

#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/ui/Selectable.h"
#include "engine/ui/UiEvent.h"

namespace fern {

class Toggle;

// Keeps at most one of its toggles on. Unless switching off is allowed, the toggle that is on cannot be
// turned off by itself (only by another toggle of the group turning on).
class ToggleGroup : public Component {
public:
    FERN_OBJECT(ToggleGroup, Component)

    ToggleGroup();
    ~ToggleGroup() override;

    bool allowSwitchOff() const { return allowSwitchOff_; }
    void setAllowSwitchOff(bool value) { allowSwitchOff_ = value; }
    bool anyTogglesOn() const;
    std::vector<Toggle*> activeToggles() const;
    void setAllTogglesOff();
    const std::vector<Toggle*>& toggles() const { return toggles_; }

    bool allowSwitchOff_ = false;

private:
    friend class Toggle;
    void add(Toggle* toggle);
    void remove(Toggle* toggle);
    // Turns every other toggle off (each raising its event).
    void turnedOn(Toggle* toggle);

    std::vector<Toggle*> toggles_;
};

// A switch: isOn flips on click, raising onValueChanged(isOn); its graphic (a check mark) shows while on.
class Toggle : public Selectable {
public:
    FERN_OBJECT(Toggle, Selectable)

    Toggle();
    ~Toggle() override;

    bool isOn() const { return isOn_; }
    void setIsOn(bool value) { set(value, true); }
    void setIsOnWithoutNotify(bool value) { set(value, false); }
    ToggleGroup* group() const { return group_.get(); }
    void setGroup(ToggleGroup* group);
    Graphic* graphic() const { return graphic_.get(); }
    void setGraphic(Graphic* graphic);

    UiEvent<bool>& onValueChanged() { return onValueChanged_; }

    void awake() override;
    void onPointerClick(PointerEventData& event) override;
    uint16_t pointerEntries() const override { return Selectable::pointerEntries() | kClickEntry; }

    // Scene loading fills these; awake joins the group and shows the state.
    bool isOn_ = false;
    Ref<ToggleGroup> group_;
    Ref<Graphic> graphic_;

private:
    friend class ToggleGroup;
    void set(bool value, bool notify);
    void showState();

    UiEvent<bool> onValueChanged_;
    Ref<ToggleGroup> joined_;
};

}  // namespace fern
