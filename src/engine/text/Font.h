#pragma once

#include <cstdint>
#include <filesystem>
#include <memory>
#include <span>
#include <string>
#include <unordered_map>
#include <vector>

#include "engine/core/Object.h"

namespace fern {

class Font;

// The outcome of loading a font: the font, or why there is none.
struct FontLoad {
    std::unique_ptr<Font> font;
    std::string error;

    explicit operator bool() const { return font != nullptr; }
};

// Vertical metrics of a font at one pixel size, in pixels. The descender is negative (below the baseline).
struct FontMetrics {
    float ascender = 0;
    float descender = 0;
    float lineHeight = 0;  // baseline to baseline, as the font designer set it
};

// Horizontal metrics of one glyph at one pixel size, in pixels (y up from the baseline).
struct GlyphMetrics {
    float advance = 0;
    float bearingX = 0;
    float bearingY = 0;  // top of the ink above the baseline
    float width = 0;
    float height = 0;
    bool present = false;  // false: the font has no glyph for it and these are its missing-glyph box
};

// The coverage of one glyph at one pixel size: one byte per pixel, rows from the top, with the offset of its
// top-left pixel from the pen position on the baseline (y up).
struct GlyphBitmap {
    int width = 0;
    int height = 0;
    int left = 0;
    int top = 0;
    std::vector<uint8_t> coverage;
};

// A scalable font (TrueType / OpenType) read with FreeType. Metrics are asked per pixel size and cached,
// since layout asks for the same few glyphs over and over. Not thread-safe: fonts live on the main thread.
class Font : public Object {
public:
    FERN_OBJECT(Font, Object)

    static constexpr int kMaxPixelSize = 1024;

    ~Font() override;

    static FontLoad loadFromFile(const std::filesystem::path& path);
    // The font keeps its own copy of the bytes (FreeType reads them for as long as the face lives).
    static FontLoad loadFromMemory(std::span<const uint8_t> bytes, std::string name = "memory");
    static FontLoad loadFromMemory(std::vector<uint8_t>&& bytes, std::string name = "memory");

    std::string familyName() const;
    bool hasKerning() const;
    bool hasGlyph(char32_t cp) const;

    // Pixel sizes are clamped to 1..kMaxPixelSize.
    FontMetrics metrics(int pixelSize) const;
    const GlyphMetrics& glyph(char32_t cp, int pixelSize) const;
    // The pen adjustment between two neighbours (negative pulls them together); 0 for fonts without kerning.
    float kerning(char32_t left, char32_t right, int pixelSize) const;
    // Renders a glyph's outline (anti-aliased); an empty bitmap for blank glyphs such as spaces.
    GlyphBitmap rasterize(char32_t cp, int pixelSize) const;

private:
    struct Face;
    Font(std::string name, std::unique_ptr<Face> face);
    bool selectSize(int pixelSize) const;

    std::unique_ptr<Face> face_;
    mutable int currentSize_ = 0;
    mutable std::unordered_map<uint64_t, GlyphMetrics> glyphs_;
    mutable std::unordered_map<uint64_t, float> kerning_;
    mutable std::unordered_map<int, FontMetrics> metrics_;
};

}  // namespace fern
