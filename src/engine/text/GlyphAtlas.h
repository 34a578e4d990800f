#pragma once

#include <cstdint>
#include <unordered_map>
#include <vector>

#include "engine/core/Ref.h"
#include "engine/text/Font.h"

namespace fern {

// Where a glyph sits in the atlas, in atlas pixels from the top-left, with its placement against the pen.
struct AtlasGlyph {
    int x = 0;
    int y = 0;
    int width = 0;  // 0 for blank glyphs: nothing to draw
    int height = 0;
    int left = 0;
    int top = 0;
};

// One coverage texture (one byte a pixel) that holds every glyph drawn so far, of any font and size, packed
// in shelves. It starts small and doubles its height, then its width, when a glyph no longer fits; glyphs
// keep their pixel positions when it grows, so only texture coordinates (computed from the current size at
// draw time) change. Glyphs are kept until clear(); a full atlas at the largest size clears itself and
// starts over (texts drawn afterwards ask again). `revision()` moves on with every change of the pixels so
// a device knows when to upload them.
class GlyphAtlas {
public:
    explicit GlyphAtlas(int initialSize = 256, int maxSize = 4096);

    // The glyph, rasterized and packed on first use. Null when it cannot be placed even in an empty atlas.
    const AtlasGlyph* find(const Font& font, char32_t cp, int pixelSize);

    int width() const { return width_; }
    int height() const { return height_; }
    const std::vector<uint8_t>& pixels() const { return pixels_; }
    unsigned revision() const { return revision_; }
    size_t glyphCount() const { return glyphs_.size(); }
    // Times the atlas grew, and started over, since it was made.
    int growths() const { return growths_; }
    int resets() const { return resets_; }
    void clear();

private:
    struct Key {
        int font;  // instance id: a later font at the same address is another font
        uint64_t glyph;
        bool operator==(const Key&) const = default;
    };
    struct KeyHash {
        size_t operator()(const Key& k) const;
    };
    bool place(int w, int h, int& x, int& y);
    bool grow();

    int width_;
    int height_;
    int maxSize_;
    std::vector<uint8_t> pixels_;
    // Shelves: rows of glyphs of about the same height, filled left to right.
    struct Shelf {
        int y;
        int height;
        int used;
    };
    std::vector<Shelf> shelves_;
    int shelfBottom_ = 0;
    std::unordered_map<Key, AtlasGlyph, KeyHash> glyphs_;
    unsigned revision_ = 1;
    int growths_ = 0;
    int resets_ = 0;
};

}  // namespace fern
