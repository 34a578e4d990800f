#include "host/i18n/ArabicText.h"

#include <algorithm>
#include <string_view>
#include <vector>

#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/SceneObject.h"
#include "engine/text/ArabicShaper.h"
#include "engine/text/Utf8.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/InputField.h"
#include "engine/ui/Text.h"
#include "host/i18n/CxLanguageManager.h"
#include "host/i18n/TrimText.h"

namespace fern::host {

namespace {

std::vector<std::string_view> split(std::string_view text, char separator) {
    std::vector<std::string_view> parts;
    size_t from = 0;
    for (size_t at = text.find(separator); at != std::string_view::npos; at = text.find(separator, from)) {
        parts.push_back(text.substr(from, at - from));
        from = at + 1;
    }
    parts.push_back(text.substr(from));
    return parts;
}

// The space-separated words of `text` in the opposite order, joined by single spaces.
std::string reverseWords(std::string_view text) {
    std::vector<std::string_view> words = split(text, ' ');
    std::string out;
    out.reserve(text.size());
    for (auto it = words.rbegin(); it != words.rend(); ++it) {
        if (it != words.rbegin()) out.push_back(' ');
        out.append(*it);
    }
    return out;
}

std::string_view withoutTrailingLineFeeds(std::string_view text) {
    while (!text.empty() && text.back() == '\n')
        text.remove_suffix(1);
    return text;
}

TextAnchor mirrored(TextAnchor anchor) {
    switch (anchor) {
        case TextAnchor::UpperLeft:
            return TextAnchor::UpperRight;
        case TextAnchor::MiddleLeft:
            return TextAnchor::MiddleRight;
        case TextAnchor::LowerLeft:
            return TextAnchor::LowerRight;
        default:
            return anchor;
    }
}

}  // namespace

ArabicText::~ArabicText() {
    unsubscribe();
}

bool ArabicText::languageIsArabic() {
    // Without a manager the language is the default one, which is not Arabic: no need to make one.
    return CxLanguage::CxLanguageManager::Valied() && CxLanguage::CxLanguageManager::Instance()->isArabic();
}

void ArabicText::subscribe() {
    if (txt && subscription_ == 0) subscription_ = txt->changed().subscribe([this] { OnTextChanged(); });
}

void ArabicText::unsubscribe() {
    if (txt && subscription_ != 0) txt->changed().unsubscribe(subscription_);
    subscription_ = 0;
}

void ArabicText::onEnable() {
    if (txt) return;  // taken at the first enabling, kept from then on
    txt = getComponent<fern::Text>();
    if (!txt) {
        Log::warning("ArabicText on '" + sceneObject()->name() + "' has no Text widget beside it");
        return;
    }
    m_TextAnchor = txt->alignment();
    m_CurrentAnchor = m_TextAnchor;
    m_LastStateIsArabic = languageIsArabic();
    applyAlignment();
    subscribe();
    Text = txt->text();
}

void ArabicText::onDestroy() {
    unsubscribe();
}

void ArabicText::applyAlignment() {
    TextAnchor anchor = languageIsArabic() ? mirrored(m_TextAnchor) : m_TextAnchor;
    m_CurrentAnchor = anchor;
    if (txt && txt->alignment() != anchor) txt->setAlignment(anchor);
}

void ArabicText::OnTextChanged() {
    if (!txt) return;
    if (!RefrenceInput) Text = txt->text();
    const bool arabic = languageIsArabic();
    if (arabic != m_LastStateIsArabic) {
        // Recorded first: the alignment change raises a notice of its own, which must not come back here.
        m_LastStateIsArabic = arabic;
        applyAlignment();
    }
    if (!txt || !sceneObject()->activeInHierarchy() || !Engine::current() || !arabic) return;
    if (RefrenceInput) Text = RefrenceInput->text();
    if (Text == OldText && txt->fontSize() == OldFontSize && txt->enabled() == OldEnabled) return;
    // Only the size or the enabled state changed: the widget still shows our own output, which is shaped
    // already and would come out reversed if shaped again. Fix the logical text it was made from.
    if (Text == OldText) Text = source_;
    source_ = Text;
    FixTextForUI();
    if (!txt) return;
    Text = txt->text();
    OldText = Text;
    OldFontSize = txt->fontSize();
    OldEnabled = txt->enabled();
}

void ArabicText::FixTextForUI() {
    if (!txt) return;
    unsubscribe();
    if (Text.empty()) {
        txt->setText("");
        subscribe();
        return;
    }
    ArabicShapeOptions options;
    options.keepHarakat = ShowTashkeel;
    options.easternDigits = UseHinduNumbers;
    std::string shaped = ArabicShaper::shape(Text, options);
    std::erase(shaped, '\r');

    std::string result;
    for (std::string_view paragraph : split(shaped, '\n')) {
        // The shaper gives the paragraph in visual order; with its words turned back to reading order the
        // widget wraps it at the words a right-to-left reader breaks at.
        const std::string reading = reverseWords(paragraph);
        txt->setText(reading);
        Canvas::forceUpdateCanvases();
        const std::vector<TextLine>& lines = txt->lines();
        const std::u32string points = utf8::decode(reading);
        // Without a font the widget has no lines: the paragraph stays one line rather than vanish.
        const size_t count = std::max<size_t>(lines.size(), 1);
        for (size_t i = 0; i < count; ++i) {
            size_t start = lines.empty() ? 0 : static_cast<size_t>(std::max(lines[i].startCharIndex, 0));
            size_t end = i + 1 < lines.size() ? static_cast<size_t>(std::max(lines[i + 1].startCharIndex, 0))
                                              : points.size();
            start = std::min(start, points.size());
            end = std::clamp(end, start, points.size());
            const std::string line = utf8::encode(std::u32string_view(points).substr(start, end - start));
            result.append(CxLanguage::TrimText(reverseWords(line)));
            result.push_back('\n');
        }
    }
    const std::string_view fixed = withoutTrailingLineFeeds(result);
    Log::info(sceneObject()->name() + " FixTextForUI : " + std::string(fixed));
    txt->setText(std::string(fixed));
    subscribe();
}

}  // namespace fern::host
