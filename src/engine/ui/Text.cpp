/*
 * Ties a TextGenerator to a canvas graphic: the generator's change signal marks the vertices
 * dirty, and generator() brings its font and extents up to date.
 */
#include "engine/ui/Text.h"

#include "engine/core/RectTransform.h"

namespace fern {

Text::Text() {
    subscription_ = generator_.changed().subscribe([this] { setVerticesDirty(); });
}

Text::~Text() {
    generator_.changed().unsubscribe(subscription_);
}

namespace {
Ref<Font> applicationDefaultFont;
}  // namespace

Font* Text::defaultFont() {
    return applicationDefaultFont.get();
}

void Text::setDefaultFont(Font* font) {
    applicationDefaultFont = font;
}

TextGenerator& Text::generator() {
    if (!generator_.font())
        if (Font* fallback = defaultFont()) generator_.setFont(fallback);
    // Set on each call, so a layout read through here fits the rect's present size.
    if (RectTransform* rt = rectTransform()) {
        Rect r = rt->rect();
        generator_.setExtents(r.width, r.height);
    }
    return generator_;
}

}  // namespace fern
