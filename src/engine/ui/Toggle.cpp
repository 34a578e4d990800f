/*
 * Switches toggles and keeps a group to one on at a time. Toggle::set stores the new value, lets
 * the group turn the others off through turnedOn, then shows the state and raises its own event,
 * so the others' listeners run first. joined_ is the group whose list holds the toggle; group_ may
 * be filled by loading before awake joins it.
 */
#include "engine/ui/Toggle.h"

#include <algorithm>

namespace fern {

ToggleGroup::ToggleGroup() = default;

ToggleGroup::~ToggleGroup() {
    // Toggles that outlive the group must not reach back into it from set or their destructor.
    for (Toggle* t : toggles_)
        t->joined_ = nullptr;
}

void ToggleGroup::add(Toggle* toggle) {
    if (std::find(toggles_.begin(), toggles_.end(), toggle) == toggles_.end()) toggles_.push_back(toggle);
}

void ToggleGroup::remove(Toggle* toggle) {
    std::erase(toggles_, toggle);
}

bool ToggleGroup::anyTogglesOn() const {
    return std::any_of(toggles_.begin(), toggles_.end(), [](Toggle* t) { return t->isOn(); });
}

std::vector<Toggle*> ToggleGroup::activeToggles() const {
    std::vector<Toggle*> on;
    for (Toggle* t : toggles_)
        if (t->isOn()) on.push_back(t);
    return on;
}

void ToggleGroup::setAllTogglesOff() {
    bool allowed = allowSwitchOff_;
    // Toggle::set refuses to turn off while this is false, so it is raised for the loop and
    // restored afterwards.
    allowSwitchOff_ = true;
    // A copy: listeners may change the group's membership.
    std::vector<Toggle*> members = toggles_;
    for (Toggle* t : members)
        if (t->joined_.get() == this) t->setIsOn(false);
    allowSwitchOff_ = allowed;
}

void ToggleGroup::turnedOn(Toggle* toggle) {
    std::vector<Toggle*> members = toggles_;
    bool allowed = allowSwitchOff_;
    allowSwitchOff_ = true;
    for (Toggle* t : members)
        if (t != toggle && t->joined_.get() == this && t->isOn()) t->setIsOn(false);
    allowSwitchOff_ = allowed;
}

Toggle::Toggle() = default;

Toggle::~Toggle() {
    if (ToggleGroup* g = joined_.get()) g->remove(this);
}

void Toggle::awake() {
    setGroup(group_.get());
    showState();
}

void Toggle::setGroup(ToggleGroup* group) {
    // Goes by joined_, since on awake group_ may name a group not yet joined.
    if (ToggleGroup* old = joined_.get()) old->remove(this);
    group_ = group;
    joined_ = group;
    if (!group) return;
    group->add(this);
    // A toggle that joins while on wins over the one already on.
    if (isOn_) group->turnedOn(this);
}

void Toggle::setGraphic(Graphic* graphic) {
    graphic_ = graphic;
    showState();
}

void Toggle::set(bool value, bool notify) {
    if (value == isOn_) return;
    ToggleGroup* group = joined_.get();
    // A click on the group's lit toggle ends here: it stays on and raises no event.
    if (!value && group && !group->allowSwitchOff()) return;
    isOn_ = value;
    if (value && group) group->turnedOn(this);
    showState();
    if (notify) onValueChanged_.invoke(isOn_);
}

void Toggle::showState() {
    if (Graphic* g = graphic_.get()) g->crossFadeAlpha(isOn_ ? 1.0f : 0.0f, 0.0f, true);
}

void Toggle::onPointerClick(PointerEventData& event) {
    if (event.button != PointerButton::Left || !isInteractable()) return;
    setIsOn(!isOn_);
}

}  // namespace fern
