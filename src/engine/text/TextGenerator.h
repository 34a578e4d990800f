#pragma once

#include <string>
#include <vector>

#include "engine/core/Ref.h"
#include "engine/text/ChangeNotice.h"
#include "engine/text/Font.h"
#include "engine/text/TextAnchor.h"

namespace fern {

// One laid-out line. Coordinates are in pixels from the rectangle's upper-left corner, x to the right and y
// up (so lines below the first have negative y).
struct TextLine {
    int startCharIndex = 0;  // in code points of the original text
    float height = 0;        // the line's own box: the font's line height at the size
    float topY = 0;
    float baselineY = 0;
    float width = 0;  // up to the last visible character: trailing spaces and the line break do not count
};

// Where one code point of the text went. Every code point has one, line breaks and spaces included.
struct TextCharacter {
    float x = 0;  // pen position (left edge of the advance box), alignment applied
    float y = 0;  // top of its line
    float advance = 0;
    int line = 0;
};

// Lays out a UTF-8 text in a rectangle: wrapping at spaces (a word wider than the rectangle is broken between
// characters), explicit line feeds, line spacing and the nine alignments. Layout is computed when first asked
// for after a change. Every change of an input raises changed(), so a widget knows its geometry must be
// rebuilt; setting a value equal to the current one changes nothing and raises nothing.
class TextGenerator {
public:
    const std::string& text() const { return text_; }
    void setText(std::string text);
    Font* font() const { return font_.get(); }
    void setFont(Font* font);
    int fontSize() const { return fontSize_; }
    void setFontSize(int size);
    // Distance between baselines, as a multiple of the font's line height.
    float lineSpacing() const { return lineSpacing_; }
    void setLineSpacing(float spacing);
    bool wrap() const { return wrap_; }
    void setWrap(bool wrap);
    TextAnchor alignment() const { return alignment_; }
    void setAlignment(TextAnchor alignment);
    float width() const { return width_; }
    float height() const { return height_; }
    void setExtents(float width, float height);

    ChangeNotice& changed() { return changed_; }

    // Without a font (or once it is destroyed) there are no lines. An empty text has one empty line.
    const std::vector<TextLine>& lines();
    const std::vector<TextCharacter>& characters();
    int characterCount();
    // The width of the widest line with wrapping off, and the height of the lines as laid out now.
    float preferredWidth();
    float preferredHeight();

private:
    struct Span {
        int start;
        int end;  // one past the line's last code point (its line feed included)
    };
    void inputChanged();
    void ensureLayout();
    std::vector<Span> breakLines(bool wrap) const;
    // The line's width; with `placed`, also each character's pen position and advance (before alignment).
    float measureLine(const Span& span, TextCharacter* placed) const;

    std::string text_;
    Ref<Font> font_;
    int fontSize_ = 14;
    float lineSpacing_ = 1;
    bool wrap_ = true;
    TextAnchor alignment_ = TextAnchor::UpperLeft;
    float width_ = 0;
    float height_ = 0;
    ChangeNotice changed_;

    bool dirty_ = true;
    const Font* laidOutWith_ = nullptr;
    std::u32string codePoints_;
    std::vector<float> advances_;
    std::vector<float> kerns_;  // kerns_[i]: between code points i - 1 and i
    std::vector<TextLine> lines_;
    std::vector<TextCharacter> characters_;
    float preferredWidth_ = 0;
    float preferredHeight_ = 0;
};

}  // namespace fern
