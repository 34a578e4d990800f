#pragma once

#include <string>
#include <vector>

#include "engine/text/Font.h"
#include "engine/text/TextAnchor.h"
#include "engine/text/TextGenerator.h"
#include "engine/ui/Graphic.h"

namespace fern {

// A graphic that draws a text laid out in its rect by a TextGenerator: font, size, alignment, line spacing,
// wrapping at the rect's width (horizontal wrap) or not (overflow). Any change of what is drawn, the rect's
// size included, raises changed() when the layout is next asked for.
class Text : public Graphic {
public:
    FERN_OBJECT(Text, Graphic)

    enum class HorizontalWrap { Wrap = 0, Overflow = 1 };

    Text();
    ~Text() override;

    const std::string& text() const { return generator_.text(); }
    void setText(std::string text) { generator_.setText(std::move(text)); }
    // Without a font of its own a text lays out and draws with the default font, when the application set one.
    Font* font() const { return generator_.font() ? generator_.font() : defaultFont(); }
    void setFont(Font* font) { generator_.setFont(font); }
    static Font* defaultFont();
    static void setDefaultFont(Font* font);
    int fontSize() const { return generator_.fontSize(); }
    void setFontSize(int size) { generator_.setFontSize(size); }
    TextAnchor alignment() const { return generator_.alignment(); }
    void setAlignment(TextAnchor alignment) { generator_.setAlignment(alignment); }
    float lineSpacing() const { return generator_.lineSpacing(); }
    void setLineSpacing(float spacing) { generator_.setLineSpacing(spacing); }
    HorizontalWrap horizontalOverflow() const {
        return generator_.wrap() ? HorizontalWrap::Wrap : HorizontalWrap::Overflow;
    }
    void setHorizontalOverflow(HorizontalWrap mode) { generator_.setWrap(mode == HorizontalWrap::Wrap); }

    // The layout at the rect's current size.
    TextGenerator& generator();
    const std::vector<TextLine>& lines() { return generator().lines(); }
    int lineCount() { return static_cast<int>(lines().size()); }
    float preferredWidth() { return generator().preferredWidth(); }
    float preferredHeight() { return generator().preferredHeight(); }

private:
    TextGenerator generator_;
    int subscription_ = 0;
};

}  // namespace fern
