#include "engine/text/TextGenerator.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "engine/text/Utf8.h"

namespace fern {

namespace {

// Slack for float sums: a line exactly as wide as the rectangle still fits.
constexpr float kFitTolerance = 0.001f;
constexpr int kTabSpaces = 4;

bool isBreakSpace(char32_t c) {
    return c == U' ' || c == U'\t' || c == 0x3000;
}

bool isControl(char32_t c) {
    return c < 0x20 || (c >= 0x7F && c < 0xA0);
}

float advanceOf(const Font& font, char32_t c, int size) {
    if (c == U'\t') return kTabSpaces * font.glyph(U' ', size).advance;
    if (isControl(c)) return 0;
    return font.glyph(c, size).advance;
}

// Kerning only applies between two drawn characters.
float kerningOf(const Font& font, char32_t prev, char32_t c, int size) {
    if (prev == 0 || isControl(prev) || isControl(c)) return 0;
    return font.kerning(prev, c, size);
}

float finiteOr(float value, float fallback) {
    return std::isfinite(value) ? value : fallback;
}

}  // namespace

void TextGenerator::inputChanged() {
    dirty_ = true;
    changed_.raise();
}

void TextGenerator::setText(std::string text) {
    if (text == text_) return;
    text_ = std::move(text);
    inputChanged();
}

void TextGenerator::setFont(Font* font) {
    if (font_.get() == font) return;
    font_ = font;
    inputChanged();
}

void TextGenerator::setFontSize(int size) {
    size = std::clamp(size, 1, Font::kMaxPixelSize);
    if (size == fontSize_) return;
    fontSize_ = size;
    inputChanged();
}

void TextGenerator::setLineSpacing(float spacing) {
    spacing = finiteOr(spacing, 1);
    if (spacing == lineSpacing_) return;
    lineSpacing_ = spacing;
    inputChanged();
}

void TextGenerator::setWrap(bool wrap) {
    if (wrap == wrap_) return;
    wrap_ = wrap;
    inputChanged();
}

void TextGenerator::setAlignment(TextAnchor alignment) {
    if (alignment == alignment_) return;
    alignment_ = alignment;
    inputChanged();
}

void TextGenerator::setExtents(float width, float height) {
    width = std::max(0.0f, finiteOr(width, 0));
    height = std::max(0.0f, finiteOr(height, 0));
    if (width == width_ && height == height_) return;
    width_ = width;
    height_ = height;
    inputChanged();
}

const std::vector<TextLine>& TextGenerator::lines() {
    ensureLayout();
    return lines_;
}

const std::vector<TextCharacter>& TextGenerator::characters() {
    ensureLayout();
    return characters_;
}

int TextGenerator::characterCount() {
    ensureLayout();
    return static_cast<int>(characters_.size());
}

float TextGenerator::preferredWidth() {
    ensureLayout();
    return preferredWidth_;
}

float TextGenerator::preferredHeight() {
    ensureLayout();
    return preferredHeight_;
}

// Greedy breaking: a line takes characters until the next visible one would cross the width, then breaks
// before the word that character belongs to, or, when that word began the line, right before the character.
// Spaces never overflow a line: they hang past its end, so a break lands at the start of the next word.
std::vector<TextGenerator::Span> TextGenerator::breakLines(bool wrap) const {
    std::vector<Span> spans;
    const auto& cps = codePoints_;
    const int n = static_cast<int>(cps.size());
    const float limit = wrap ? width_ + kFitTolerance : std::numeric_limits<float>::infinity();
    int lineStart = 0;
    int wordStart = -1;  // the last word on this line that follows a space
    float pen = 0;
    auto newLine = [&](int end, int nextStart) {
        spans.push_back({lineStart, end});
        lineStart = nextStart;
        wordStart = -1;
        pen = 0;
    };
    int i = 0;
    while (i < n) {
        const char32_t c = cps[i];
        if (c == U'\n') {
            newLine(i + 1, i + 1);
            ++i;
            continue;
        }
        const float kern = i > lineStart ? kerns_[i] : 0;
        if (!isBreakSpace(c) && !isControl(c)) {
            if (i > lineStart && isBreakSpace(cps[i - 1])) wordStart = i;
            if (pen + kern + advances_[i] > limit && i > lineStart) {
                const int breakAt = wordStart > lineStart ? wordStart : i;
                newLine(breakAt, breakAt);
                i = breakAt;
                continue;
            }
        }
        pen += kern + advances_[i];
        ++i;
    }
    spans.push_back({lineStart, n});
    return spans;
}

float TextGenerator::measureLine(const Span& span, TextCharacter* placed) const {
    float pen = 0;
    float width = 0;
    for (int i = span.start; i < span.end; ++i) {
        const char32_t c = codePoints_[i];
        const float x = c == U'\n' ? pen : pen + (i > span.start ? kerns_[i] : 0);
        const float advance = c == U'\n' ? 0 : advances_[i];
        pen = x + advance;
        if (!isBreakSpace(c) && !isControl(c)) width = pen;
        if (placed) {
            placed[i].x = x;
            placed[i].advance = advance;
        }
    }
    return width;
}

void TextGenerator::ensureLayout() {
    const Font* font = font_.get();
    if (!dirty_ && font == laidOutWith_) return;
    dirty_ = false;
    laidOutWith_ = font;
    codePoints_ = utf8::decode(text_);
    lines_.clear();
    characters_.assign(codePoints_.size(), {});
    preferredWidth_ = 0;
    preferredHeight_ = 0;
    if (!font) return;

    const FontMetrics metrics = font->metrics(fontSize_);
    const float step = metrics.lineHeight * lineSpacing_;
    // Advances and kerning are looked up once per layout; breaking may measure a word more than once.
    advances_.resize(codePoints_.size());
    kerns_.resize(codePoints_.size());
    for (size_t i = 0; i < codePoints_.size(); ++i) {
        advances_[i] = advanceOf(*font, codePoints_[i], fontSize_);
        kerns_[i] = i > 0 ? kerningOf(*font, codePoints_[i - 1], codePoints_[i], fontSize_) : 0;
    }
    const std::vector<Span> spans = breakLines(wrap_);
    const float block = metrics.lineHeight + step * static_cast<float>(spans.size() - 1);
    preferredHeight_ = block;

    const int row = anchorRow(alignment_);
    const float blockTop = row == 0 ? 0 : row == 1 ? -(height_ - block) / 2 : -(height_ - block);
    const int column = anchorColumn(alignment_);
    for (size_t l = 0; l < spans.size(); ++l) {
        TextLine line;
        line.startCharIndex = spans[l].start;
        line.height = metrics.lineHeight;
        line.topY = blockTop - step * static_cast<float>(l);
        line.baselineY = line.topY - metrics.ascender;
        line.width = measureLine(spans[l], characters_.data());
        const float offset = column == 0 ? 0 : column == 1 ? (width_ - line.width) / 2 : width_ - line.width;
        for (int i = spans[l].start; i < spans[l].end; ++i) {
            characters_[i].x += offset;
            characters_[i].y = line.topY;
            characters_[i].line = static_cast<int>(l);
        }
        lines_.push_back(line);
    }

    // The widest line unwrapped is the width the text asks for; measured on its own spans so wrapping and
    // alignment cannot skew it.
    if (!wrap_) {
        for (const TextLine& line : lines_)
            preferredWidth_ = std::max(preferredWidth_, line.width);
    } else {
        for (const Span& span : breakLines(false))
            preferredWidth_ = std::max(preferredWidth_, measureLine(span, nullptr));
    }
}

}  // namespace fern
