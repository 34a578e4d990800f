#pragma once

#include <string>

#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/text/TextAnchor.h"

namespace fern {
class InputField;
class Text;
}  // namespace fern

namespace fern::host {

// Shows the text widget of its scene object right to left while the language is Arabic: it mirrors a
// left alignment to the right, shapes the text (joined letter forms, visual order) and rebuilds the lines so
// that the widget's left-to-right wrapping breaks them where a right-to-left reader expects. It follows the
// widget's change notice, so every new text, font size or layout is fixed again; a notice that changes
// nothing (the one its own fix raises, for instance) does nothing.
class ArabicText : public Component {
public:
    FERN_OBJECT(ArabicText, Component)

    ~ArabicText() override;

    // The text-changed step: runs on every change notice of the widget.
    void OnTextChanged();
    // Shapes `Text` and writes it into the widget, line by line in right-to-left word order.
    void FixTextForUI();

    void onEnable() override;
    void onDestroy() override;

    // The source text (logical order) last taken from the widget or the reference input.
    std::string Text;
    // When set, its text is the source instead of the widget's.
    Ref<InputField> RefrenceInput;
    bool ShowTashkeel = false;
    bool UseHinduNumbers = false;

    Ref<fern::Text> txt;
    std::string OldText;
    int OldFontSize = 0;
    bool OldEnabled = false;
    // The widget's own alignment, taken at the first enabling, and the one applied now.
    TextAnchor m_TextAnchor = TextAnchor::UpperLeft;
    TextAnchor m_CurrentAnchor = TextAnchor::UpperLeft;
    bool m_LastStateIsArabic = false;

private:
    static bool languageIsArabic();
    void applyAlignment();
    void subscribe();
    void unsubscribe();

    int subscription_ = 0;
    // The logical text of the last fix.
    std::string source_;
};

}  // namespace fern::host
