/*
 * Keeps a list of options with a chosen index, mirrors the choice in the caption and builds the
 * open list from a template. A click runs show(), and buildList() clones the template and then one
 * item per option. Each cloned toggle calls selectOption(), which passes through set() for value,
 * caption and event and then through hide().
 */
#include "engine/ui/Dropdown.h"

#include <algorithm>

#include "engine/core/Instantiate.h"
#include "engine/core/RectTransform.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Transform.h"
#include "engine/core/World.h"
#include "engine/ui/Toggle.h"

namespace fern {

Dropdown::Dropdown() = default;

void Dropdown::awake() {
    // Texts filled in by scene loading count only if no options were set before this point.
    if (options_.empty() && !optionTexts_.empty()) addOptions(optionTexts_);
    value_ = clampIndex(value_);
    if (SceneObject* t = template_.get()) t->setActive(false);
    refreshShownValue();
}

int Dropdown::clampIndex(int index) const {
    if (options_.empty()) return 0;
    return std::clamp(index, 0, static_cast<int>(options_.size()) - 1);
}

int Dropdown::value() const {
    // The stored value_ stays 0 for an empty list, so the first option is the chosen one as soon
    // as options are added; only readers see -1.
    return options_.empty() ? -1 : clampIndex(value_);
}

void Dropdown::setOptions(std::vector<OptionData> options) {
    options_ = std::move(options);
    value_ = clampIndex(value_);
    refreshShownValue();
}

void Dropdown::addOptions(const std::vector<std::string>& texts) {
    for (const std::string& t : texts)
        options_.push_back({t, {}});
    value_ = clampIndex(value_);
    refreshShownValue();
}

void Dropdown::clearOptions() {
    options_.clear();
    value_ = 0;
    refreshShownValue();
}

void Dropdown::set(int index, bool notify) {
    int before = value();
    value_ = clampIndex(index);
    refreshShownValue();
    // Compares effective values: with three options and the last one chosen, setting 7 clamps to 2
    // and raises nothing. The event comes last, so listeners find the value and caption already
    // updated.
    if (notify && value() != before) onValueChanged_.invoke(value());
}

void Dropdown::refreshShownValue() {
    // value() is -1 only for an empty list, which the test before it rules out, so the cast cannot
    // wrap.
    const OptionData* shown = options_.empty() ? nullptr : &options_[static_cast<size_t>(value())];
    if (Text* caption = captionText_.get()) caption->setText(shown ? shown->text : std::string());
    if (Image* image = captionImage_.get()) {
        image->setSprite(shown ? shown->image.get() : nullptr);
        image->setEnabled(shown && shown->image);
    }
}

void Dropdown::setCaptionText(Text* text) {
    captionText_ = text;
    refreshShownValue();
}

void Dropdown::setCaptionImage(Image* image) {
    captionImage_ = image;
    refreshShownValue();
}

void Dropdown::show() {
    if (expanded_ || !isInteractable()) return;
    expanded_ = true;
    buildList();
}

void Dropdown::buildList() {
    SceneObject* tmpl = template_.get();
    if (!tmpl) return;
    SceneObject* list = instantiate(*tmpl, tmpl->transform()->parent());
    if (!list) return;
    list->setName("Dropdown List");
    // awake() turned the template off, so the copy is switched on explicitly.
    list->setActive(true);
    list_ = list;
    auto* item = list->getComponentInChildren<Toggle>(true);
    if (!item) return;
    SceneObject* itemObject = item->sceneObject();
    Transform* itemParent = itemObject->transform()->parent();
    // The items stand one below the other, each one item's height under the one before.
    RectTransform* itemRect = itemObject->rectTransform();
    const Vector2 firstPosition = itemRect ? itemRect->anchoredPosition() : Vector2{};
    const float itemHeight = itemRect ? itemRect->rect().height : 0.0f;
    // The listeners below live in the toggles and may outlast this dropdown; a Ref lets them
    // notice that it is gone.
    Ref<Dropdown> self(this);
    for (size_t i = 0; i < options_.size(); ++i) {
        SceneObject* copy = instantiate(*itemObject, itemParent);
        if (!copy) continue;
        // Positive y points up, so later items get smaller values: a first y of -10 and a height
        // of 20 give -10, -30, -50.
        if (RectTransform* rect = copy->rectTransform())
            rect->setAnchoredPosition({firstPosition.x, firstPosition.y - itemHeight * static_cast<float>(i)});
        copy->setName("Item " + std::to_string(i) + ": " + options_[i].text);
        copy->setActive(true);
        if (auto* label = copy->getComponentInChildren<Text>(true)) label->setText(options_[i].text);
        auto* toggle = copy->getComponent<Toggle>();
        toggle->setGroup(nullptr);
        // Set without an event and before the listener is added, so marking the current choice
        // does not select it and close the list.
        toggle->setIsOnWithoutNotify(static_cast<int>(i) == value());
        int index = static_cast<int>(i);
        // A click on the item chosen already turns it off; it is still the choice.
        toggle->onValueChanged().addListener([self, index](bool) {
            if (Dropdown* d = self.get()) d->selectOption(index);
        });
    }
    // The original item stands for no option; it is only the pattern for the copies, so it is
    // hidden once they are made.
    itemObject->setActive(false);
}

void Dropdown::hide() {
    if (!expanded_) return;
    // Cleared before the list is destroyed, so a repeated call returns at the check above.
    expanded_ = false;
    // Deferred: hide() runs from inside an item's event.
    if (SceneObject* list = list_.get()) list->world().destroy(list);
    list_ = nullptr;
}

void Dropdown::selectOption(int index) {
    // Listeners of the value run while the list is still open. If one of them calls hide(), the
    // call below does nothing.
    setValue(index);
    hide();
}

void Dropdown::onDisable() {
    // The list is a separate object under the template's parent, so it has to be closed explicitly
    // when the dropdown is disabled.
    hide();
    Selectable::onDisable();
}

void Dropdown::onPointerClick(PointerEventData& event) {
    if (event.button != PointerButton::Left || !isInteractable()) return;
    if (expanded_)
        hide();
    else
        show();
}

}  // namespace fern
