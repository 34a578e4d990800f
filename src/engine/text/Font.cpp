/*
 * Loads scalable fonts through FreeType and answers questions about metrics, kerning and glyph
 * pixels per code point and pixel size. Both public load paths end in the rvalue loadFromMemory,
 * which builds the Face, checks it and hands it to the Font. The queries share one FT_Face whose
 * current size is mutable state, so each calls selectSize before it loads or measures. Metrics and
 * kerning are then kept in maps keyed by size, while bitmaps are rendered anew on each call.
 */
#include "engine/text/Font.h"

#include <ft2build.h>
#include FT_FREETYPE_H

#include <algorithm>
#include <cstddef>
#include <fstream>
#include <iterator>

namespace fern {

namespace {

// Clamped sizes fit in 11 bits, which the packed keys below rely on.
int clampSize(int pixelSize) {
    return std::clamp(pixelSize, 1, Font::kMaxPixelSize);
}

// FreeType gives 26.6 fixed point, 64 units to a pixel: 832 becomes 13.0.
float fromFixed(FT_Pos value) {
    return static_cast<float>(value) / 64.0f;
}

// The low 21 bits hold the code point, enough for U+10FFFF, and the size sits above them: 'A' (65)
// at size 16 gives (16 << 21) | 65 = 33554497.
uint64_t glyphKey(char32_t cp, int size) {
    return (static_cast<uint64_t>(size) << 21) | (cp & 0x1FFFFF);
}

// Two 21-bit code points and the size take at most 53 bits, so the fields cannot overlap. The
// order of left and right matters, as kerning is not symmetric.
uint64_t pairKey(char32_t left, char32_t right, int size) {
    return (static_cast<uint64_t>(size) << 42) | (static_cast<uint64_t>(left & 0x1FFFFF) << 21) |
           (right & 0x1FFFFF);
}

// FT_Error_String returns null when FreeType was built without error texts, hence the number as a
// fallback.
std::string freetypeError(FT_Error error) {
    const char* text = FT_Error_String(error);
    return text ? text : "FreeType error " + std::to_string(error);
}

}  // namespace

struct Font::Face {
    FT_Library library = nullptr;
    FT_Face face = nullptr;
    std::vector<uint8_t> bytes;

    // The face must go before the library, which would otherwise destroy it first and leave a
    // dangling handle. The bytes outlive both, since members are destroyed after this body.
    ~Face() {
        if (face) FT_Done_Face(face);
        if (library) FT_Done_FreeType(library);
    }
};

Font::Font(std::string name, std::unique_ptr<Face> face) : Object(std::move(name)), face_(std::move(face)) {}

// Defined here because destroying face_ needs the complete Face type.
Font::~Font() = default;

FontLoad Font::loadFromFile(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return {nullptr, "font file " + path.string() + " cannot be opened"};
    std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    if (in.bad()) return {nullptr, "font file " + path.string() + " cannot be read"};
    FontLoad load = loadFromMemory(std::move(bytes), path.filename().string());
    if (!load) load.error = path.string() + ": " + load.error;
    return load;
}

FontLoad Font::loadFromMemory(std::span<const uint8_t> bytes, std::string name) {
    return loadFromMemory(std::vector<uint8_t>(bytes.begin(), bytes.end()), std::move(name));
}

FontLoad Font::loadFromMemory(std::vector<uint8_t>&& bytes, std::string name) {
    if (bytes.empty()) return {nullptr, "font data is empty"};
    auto face = std::make_unique<Face>();
    // The bytes move in before the face is opened, because FreeType keeps a pointer into this
    // buffer instead of copying it. From here on, an early return lets ~Face release whatever was
    // set up.
    face->bytes = std::move(bytes);
    if (FT_Error e = FT_Init_FreeType(&face->library)) return {nullptr, "FreeType: " + freetypeError(e)};
    if (FT_Error e = FT_New_Memory_Face(face->library, face->bytes.data(),
                                        static_cast<FT_Long>(face->bytes.size()), 0, &face->face)) {
        face->face = nullptr;
        return {nullptr, "not a readable font: " + freetypeError(e)};
    }
    // Layout scales outlines to any pixel size; a bitmap-only face would silently fall back to its strikes.
    if (!FT_IS_SCALABLE(face->face) || face->face->units_per_EM == 0 || face->face->num_glyphs <= 0)
        return {nullptr, "not a scalable font"};
    // FT_Get_Char_Index looks up through the selected map, so code points only work as input once
    // this succeeds.
    if (FT_Select_Charmap(face->face, FT_ENCODING_UNICODE) != 0) return {nullptr, "font has no Unicode map"};
    auto font = std::unique_ptr<Font>(new Font(std::move(name), std::move(face)));
    // Trying one size now turns a scaling failure into a load error.
    if (!font->selectSize(16)) return {nullptr, "font cannot be scaled"};
    return {std::move(font), {}};
}

std::string Font::familyName() const {
    return face_->face->family_name ? face_->face->family_name : "";
}

bool Font::hasKerning() const {
    return FT_HAS_KERNING(face_->face);
}

bool Font::hasGlyph(char32_t cp) const {
    return FT_Get_Char_Index(face_->face, cp) != 0;
}

// Skips FreeType when the size is already active. currentSize_ changes only on success, so a
// failed size is tried again next time. Callers pass clamped sizes.
bool Font::selectSize(int pixelSize) const {
    if (pixelSize == currentSize_) return true;
    if (FT_Set_Pixel_Sizes(face_->face, 0, static_cast<FT_UInt>(pixelSize)) != 0) return false;
    currentSize_ = pixelSize;
    return true;
}

FontMetrics Font::metrics(int pixelSize) const {
    const int size = clampSize(pixelSize);
    if (auto it = metrics_.find(size); it != metrics_.end()) return it->second;
    FontMetrics m;
    if (selectSize(size)) {
        const FT_Size_Metrics& sm = face_->face->size->metrics;
        m.ascender = fromFixed(sm.ascender);
        m.descender = fromFixed(sm.descender);
        m.lineHeight = fromFixed(sm.height);
    }
    // A failed size is cached too, as all zeros.
    metrics_.emplace(size, m);
    return m;
}

// The returned reference stays valid while the font lives: nothing erases from glyphs_, and a
// rehash does not move unordered_map elements.
const GlyphMetrics& Font::glyph(char32_t cp, int pixelSize) const {
    const int size = clampSize(pixelSize);
    const uint64_t key = glyphKey(cp, size);
    if (auto it = glyphs_.find(key); it != glyphs_.end()) return it->second;
    GlyphMetrics g;
    const FT_UInt index = FT_Get_Char_Index(face_->face, cp);
    g.present = index != 0;
    // Index 0 is loaded like any other and yields the missing-glyph box.
    if (selectSize(size) && FT_Load_Glyph(face_->face, index, FT_LOAD_DEFAULT | FT_LOAD_NO_BITMAP) == 0) {
        const FT_Glyph_Metrics& gm = face_->face->glyph->metrics;
        g.advance = fromFixed(face_->face->glyph->advance.x);
        g.bearingX = fromFixed(gm.horiBearingX);
        g.bearingY = fromFixed(gm.horiBearingY);
        g.width = fromFixed(gm.width);
        g.height = fromFixed(gm.height);
    }
    return glyphs_.emplace(key, g).first->second;
}

float Font::kerning(char32_t left, char32_t right, int pixelSize) const {
    if (!hasKerning()) return 0;
    const int size = clampSize(pixelSize);
    const uint64_t key = pairKey(left, right, size);
    if (auto it = kerning_.find(key); it != kerning_.end()) return it->second;
    float value = 0;
    const FT_UInt l = FT_Get_Char_Index(face_->face, left);
    const FT_UInt r = FT_Get_Char_Index(face_->face, right);
    FT_Vector delta{};
    // The default mode returns kerning scaled to the active size, so selectSize has to come first.
    // A missing glyph on either side leaves the value 0, which is cached as well.
    if (l && r && selectSize(size) && FT_Get_Kerning(face_->face, l, r, FT_KERNING_DEFAULT, &delta) == 0)
        value = fromFixed(delta.x);
    kerning_.emplace(key, value);
    return value;
}

GlyphBitmap Font::rasterize(char32_t cp, int pixelSize) const {
    GlyphBitmap out;
    const int size = clampSize(pixelSize);
    const FT_UInt index = FT_Get_Char_Index(face_->face, cp);
    if (!selectSize(size) || FT_Load_Glyph(face_->face, index, FT_LOAD_DEFAULT | FT_LOAD_NO_BITMAP) != 0)
        return out;
    FT_GlyphSlot slot = face_->face->glyph;
    if (FT_Render_Glyph(slot, FT_RENDER_MODE_NORMAL) != 0) return out;
    // This bitmap belongs to the face's glyph slot and is overwritten by the next load, so its
    // pixels are copied out.
    const FT_Bitmap& bitmap = slot->bitmap;
    if (bitmap.pixel_mode != FT_PIXEL_MODE_GRAY || bitmap.width == 0 || bitmap.rows == 0) return out;
    out.width = static_cast<int>(bitmap.width);
    out.height = static_cast<int>(bitmap.rows);
    out.left = slot->bitmap_left;
    out.top = slot->bitmap_top;
    out.coverage.resize(static_cast<size_t>(out.width) * out.height);
    for (int row = 0; row < out.height; ++row) {
        // Rows are pitch bytes apart, which may be more than the width; copying row by row packs
        // them tightly.
        const unsigned char* src = bitmap.buffer + static_cast<ptrdiff_t>(row) * bitmap.pitch;
        std::copy(src, src + out.width, out.coverage.begin() + static_cast<ptrdiff_t>(row) * out.width);
    }
    return out;
}

}  // namespace fern
