#pragma once

#include <string>

#include "engine/core/Ref.h"
#include "engine/ui/Selectable.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiEvent.h"

namespace fern {

// An editable single text. A click focuses it; typed text (from the input module, or insertText in code) is
// appended up to characterLimit code points (0: no limit); the focus ends by deactivate() or a submit, which
// raise onEndEdit(text). The text component shows the text, the placeholder shows while it is empty.
class InputField : public Selectable {
public:
    FERN_OBJECT(InputField, Selectable)

    InputField();

    const std::string& text() const { return text_; }
    // Cut to characterLimit; raises onValueChanged when it changes.
    void setText(std::string text);
    void setTextWithoutNotify(std::string text);
    // At least 0.
    int characterLimit() const { return characterLimit_; }
    void setCharacterLimit(int limit);
    Text* textComponent() const { return textComponent_.get(); }
    void setTextComponent(Text* text);
    Graphic* placeholder() const { return placeholder_.get(); }
    void setPlaceholder(Graphic* graphic);
    bool readOnly() const { return readOnly_; }
    void setReadOnly(bool value) { readOnly_ = value; }

    bool isFocused() const { return focused_; }
    void activate();
    // Ends editing: raises onEndEdit(text) when the field was focused.
    void deactivate();
    // Typing while focused (ignored otherwise, or when read-only).
    void insertText(std::string_view typed);
    // Removes the last code point.
    void backspace();

    UiEvent<const std::string&>& onValueChanged() { return onValueChanged_; }
    UiEvent<const std::string&>& onEndEdit() { return onEndEdit_; }

    void awake() override;
    void onDisable() override;
    void onPointerClick(PointerEventData& event) override;
    uint16_t pointerEntries() const override { return Selectable::pointerEntries() | kClickEntry; }

    // Scene loading fills these.
    std::string text_;
    int characterLimit_ = 0;
    Ref<Text> textComponent_;
    Ref<Graphic> placeholder_;
    bool readOnly_ = false;

private:
    void assign(std::string text, bool notify);
    void refreshShown();

    UiEvent<const std::string&> onValueChanged_;
    UiEvent<const std::string&> onEndEdit_;
    bool focused_ = false;
};

}  // namespace fern
