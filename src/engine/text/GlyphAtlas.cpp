/*
 * Packs rasterized glyphs into one coverage image and remembers where each went. find() returns a
 * known glyph or rasterizes it, then loops over place(), grow() and finally clear() until it fits.
 * Each change of pixels or size moves revision_ on.
 */
#include "engine/text/GlyphAtlas.h"

#include <algorithm>
#include <cstddef>
#include <functional>

namespace fern {

namespace {

// Blank space around each glyph, so bilinear sampling never reads a neighbour.
constexpr int kGlyphPadding = 1;

}  // namespace

size_t GlyphAtlas::KeyHash::operator()(const Key& k) const {
    return std::hash<int>()(k.font) ^ (std::hash<uint64_t>()(k.glyph) * 31u);
}

GlyphAtlas::GlyphAtlas(int initialSize, int maxSize)
    : width_(std::max(16, initialSize)), height_(width_), maxSize_(std::max(width_, maxSize)) {
    pixels_.assign(static_cast<size_t>(width_) * height_, 0);
}

// Pointers handed out by find() dangle after this. The size is kept, and zeroing the pixels keeps
// the padding blank for the next glyphs.
void GlyphAtlas::clear() {
    glyphs_.clear();
    shelves_.clear();
    shelfBottom_ = 0;
    std::fill(pixels_.begin(), pixels_.end(), 0);
    ++revision_;
}

bool GlyphAtlas::place(int w, int h, int& x, int& y) {
    for (Shelf& shelf : shelves_) {
        // A shelf takes glyphs up to its own height and not much smaller, so little space is wasted.
        if (h > shelf.height || h * 4 < shelf.height * 3 || shelf.used + w > width_) continue;
        x = shelf.used;
        y = shelf.y;
        shelf.used += w;
        return true;
    }
    if (w > width_ || shelfBottom_ + h > height_) return false;
    shelves_.push_back({shelfBottom_, h, w});
    x = 0;
    y = shelfBottom_;
    shelfBottom_ += h;
    return true;
}

bool GlyphAtlas::grow() {
    // Growth alternates: 256x256 becomes 256x512, then 512x512.
    if (height_ < width_ * 2 && height_ * 2 <= maxSize_) {
        // Taller: the rows stay where they are, new rows come below.
        height_ *= 2;
        pixels_.resize(static_cast<size_t>(width_) * height_, 0);
    } else if (width_ * 2 <= maxSize_) {
        // Rows are contiguous, so a new width shifts each row's start and needs a row-by-row copy.
        // Existing shelves gain room on the right.
        const int oldWidth = width_;
        width_ *= 2;
        std::vector<uint8_t> wider(static_cast<size_t>(width_) * height_, 0);
        for (int row = 0; row < height_; ++row)
            std::copy_n(pixels_.begin() + static_cast<ptrdiff_t>(row) * oldWidth, oldWidth,
                        wider.begin() + static_cast<ptrdiff_t>(row) * width_);
        pixels_ = std::move(wider);
    } else {
        return false;
    }
    ++growths_;
    ++revision_;
    return true;
}

const AtlasGlyph* GlyphAtlas::find(const Font& font, char32_t cp, int pixelSize) {
    const Key key{font.instanceId(), (static_cast<uint64_t>(pixelSize) << 32) | cp};
    if (auto it = glyphs_.find(key); it != glyphs_.end()) return &it->second;
    GlyphBitmap bitmap = font.rasterize(cp, pixelSize);
    AtlasGlyph glyph;
    glyph.left = bitmap.left;
    glyph.top = bitmap.top;
    if (bitmap.width > 0 && bitmap.height > 0) {
        const int w = bitmap.width + kGlyphPadding, h = bitmap.height + kGlyphPadding;
        int x = 0, y = 0;
        // Terminates because clear() empties glyphs_: if the glyph still fails to fit and the
        // atlas cannot grow, the next pass returns null.
        while (!place(w, h, x, y)) {
            if (grow()) continue;
            if (glyphs_.empty()) return nullptr;  // larger than the largest atlas
            clear();
            ++resets_;
        }
        for (int row = 0; row < bitmap.height; ++row)
            std::copy_n(bitmap.coverage.begin() + static_cast<ptrdiff_t>(row) * bitmap.width, bitmap.width,
                        pixels_.begin() + static_cast<ptrdiff_t>(y + row) * width_ + x);
        glyph.x = x;
        glyph.y = y;
        glyph.width = bitmap.width;
        glyph.height = bitmap.height;
        ++revision_;
    }
    // Blank glyphs are stored too, with zero width, so they are not rasterized again.
    return &glyphs_.emplace(key, glyph).first->second;
}

}  // namespace fern
