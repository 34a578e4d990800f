/*
 * Keeps an edited string, its display and its events in step. Setters, typing, backspace and
 * loading all funnel through assign, which cleans and cuts the text, refreshes the display and
 * then notifies. Focus gates typing and backspace, and losing it raises the end-edit event.
 */
#include "engine/ui/InputField.h"

#include <algorithm>

#include "engine/text/Utf8.h"

namespace fern {

InputField::InputField() = default;

// Loaded text has not been through assign yet; this cleans and shows it without raising an event.
void InputField::awake() {
    assign(text_, false);
}

void InputField::assign(std::string text, bool notify) {
    // Decoding also replaces malformed bytes, so the stored text is always valid UTF-8.
    std::u32string cps = utf8::decode(text);
    // The limit counts code points, so a cut never splits a UTF-8 sequence: limit 2 turns "née"
    // into "né", three bytes.
    if (characterLimit_ > 0 && cps.size() > static_cast<size_t>(characterLimit_)) cps.resize(characterLimit_);
    std::string clean = utf8::encode(cps);
    // Compared after cleaning, so typing into a full field raises nothing.
    bool changed = clean != text_;
    text_ = std::move(clean);
    refreshShown();
    if (notify && changed) onValueChanged_.invoke(text_);
}

void InputField::setText(std::string text) {
    assign(std::move(text), true);
}

void InputField::setTextWithoutNotify(std::string text) {
    assign(std::move(text), false);
}

void InputField::setCharacterLimit(int limit) {
    characterLimit_ = std::max(0, limit);
    assign(text_, true);
}

void InputField::setTextComponent(Text* text) {
    textComponent_ = text;
    refreshShown();
}

void InputField::setPlaceholder(Graphic* graphic) {
    placeholder_ = graphic;
    refreshShown();
}

void InputField::refreshShown() {
    if (Text* shown = textComponent_.get()) shown->setText(text_);
    if (Graphic* p = placeholder_.get()) p->setEnabled(text_.empty());
}

void InputField::activate() {
    if (!isInteractable()) return;
    focused_ = true;
}

void InputField::deactivate() {
    if (!focused_) return;
    // Cleared before the event, so a listener that calls deactivate() again does not raise it
    // twice.
    focused_ = false;
    onEndEdit_.invoke(text_);
}

void InputField::insertText(std::string_view typed) {
    if (!focused_ || readOnly_ || typed.empty()) return;
    assign(text_ + std::string(typed), true);
}

void InputField::backspace() {
    if (!focused_ || readOnly_ || text_.empty()) return;
    std::u32string cps = utf8::decode(text_);
    cps.pop_back();
    assign(utf8::encode(cps), true);
}

void InputField::onDisable() {
    // Disabling a focused field ends the edit first, so its listeners still get the text.
    deactivate();
    Selectable::onDisable();
}

void InputField::onPointerClick(PointerEventData& event) {
    if (event.button != PointerButton::Left) return;
    activate();
}

}  // namespace fern
