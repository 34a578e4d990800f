#pragma once

#include <string>
#include <vector>

#include "engine/core/Ref.h"
#include "engine/core/SceneObject.h"
#include "engine/ui/Image.h"
#include "engine/ui/Selectable.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiEvent.h"

namespace fern {

// A choice among options: value is the index of the chosen one, shown in the caption text and image. A click
// opens the list and a second click closes it; choosing an option closes it. The list is a copy of the
// (inactive) template object next to it; the first Toggle inside the copy is the item, cloned once per option
// with its first Text showing the option and its isOn marking the chosen one. Turning an item on chooses it.
class Dropdown : public Selectable {
public:
    FERN_OBJECT(Dropdown, Selectable)

    struct OptionData {
        std::string text;
        Ref<Sprite> image;
    };

    Dropdown();

    const std::vector<OptionData>& options() const { return options_; }
    // Replaces the options; the value is clamped to them and the caption refreshed (no event).
    void setOptions(std::vector<OptionData> options);
    void addOptions(const std::vector<std::string>& texts);
    void clearOptions();
    // -1 when there are no options.
    int value() const;
    // Clamped to the options; raises onValueChanged when it changes.
    void setValue(int index) { set(index, true); }
    void setValueWithoutNotify(int index) { set(index, false); }
    void refreshShownValue();

    Text* captionText() const { return captionText_.get(); }
    void setCaptionText(Text* text);
    Image* captionImage() const { return captionImage_.get(); }
    void setCaptionImage(Image* image);
    SceneObject* listTemplate() const { return template_.get(); }
    void setListTemplate(SceneObject* object) { template_ = object; }

    bool isExpanded() const { return expanded_; }
    // The open list (null while closed).
    SceneObject* list() const { return list_.get(); }
    void show();
    void hide();
    // What a click on the list's entry does: sets the value and closes the list.
    void selectOption(int index);

    UiEvent<int>& onValueChanged() { return onValueChanged_; }

    void awake() override;
    void onDisable() override;
    void onPointerClick(PointerEventData& event) override;
    uint16_t pointerEntries() const override { return Selectable::pointerEntries() | kClickEntry; }

    // Scene loading fills these.
    std::vector<std::string> optionTexts_;
    int value_ = 0;
    Ref<Text> captionText_;
    Ref<Image> captionImage_;
    Ref<SceneObject> template_;

private:
    void set(int index, bool notify);
    int clampIndex(int index) const;

    void buildList();

    std::vector<OptionData> options_;
    UiEvent<int> onValueChanged_;
    Ref<SceneObject> list_;
    bool expanded_ = false;
};

}  // namespace fern
