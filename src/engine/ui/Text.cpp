#include "engine/ui/Text.h"

#include "engine/core/RectTransform.h"

namespace fern {

Text::Text() {
    subscription_ = generator_.changed().subscribe([this] { setVerticesDirty(); });
}

Text::~Text() {
    generator_.changed().unsubscribe(subscription_);
}

TextGenerator& Text::generator() {
    if (RectTransform* rt = rectTransform()) {
        Rect r = rt->rect();
        generator_.setExtents(r.width, r.height);
    }
    return generator_;
}

}  // namespace fern
