/*
 * Turns Arabic text from logical order into joined letter forms in visual order, ready to be drawn
 * from left to right. Marks are filtered and digits swapped first, then the text is split at line
 * feeds and each paragraph goes through FriBidi on its own. The UTF-8 overload decodes, takes the
 * same path and encodes the result.
 */
#include "engine/text/ArabicShaper.h"

#include <fribidi.h>

#include <vector>

#include "engine/text/Utf8.h"

namespace fern {

namespace {

// The filler FriBidi leaves where a ligature swallowed a letter.
constexpr char32_t kLigatureFill = 0xFEFF;

// When FriBidi reports failure with a zero result, the paragraph comes back unshaped in logical
// order.
std::u32string shapeParagraph(std::u32string_view logical) {
    const auto len = static_cast<FriBidiStrIndex>(logical.size());
    if (len == 0) return {};
    std::vector<FriBidiChar> str(logical.begin(), logical.end());
    std::vector<FriBidiCharType> types(len);
    std::vector<FriBidiBracketType> brackets(len);
    std::vector<FriBidiLevel> levels(len);
    std::vector<FriBidiArabicProp> joining(len);

    fribidi_get_bidi_types(str.data(), len, types.data());
    fribidi_get_bracket_types(str.data(), len, types.data(), brackets.data());
    // The base direction is fixed, so a paragraph opening with Latin letters is still laid out
    // from the right.
    FriBidiParType base = FRIBIDI_PAR_RTL;
    if (fribidi_get_par_embedding_levels_ex(types.data(), brackets.data(), len, &base, levels.data()) == 0)
        return std::u32string(logical);

    // Joining and shaping read the logical order; only then is the line put in visual order.
    const FriBidiFlags flags = FRIBIDI_FLAGS_DEFAULT | FRIBIDI_FLAGS_ARABIC;
    fribidi_get_joining_types(str.data(), len, joining.data());
    fribidi_join_arabic(types.data(), len, levels.data(), joining.data());
    fribidi_shape(flags, levels.data(), len, joining.data(), str.data());
    if (fribidi_reorder_line(flags, types.data(), len, 0, base, levels.data(), str.data(), nullptr) == 0)
        return std::u32string(logical);

    std::u32string out;
    out.reserve(str.size());
    // Lam plus alef becomes one ligature and one filler, so 2 characters end as 1. A 0xFEFF
    // already in the input is dropped too.
    for (FriBidiChar c : str)
        if (c != kLigatureFill) out.push_back(c);
    return out;
}

}  // namespace

bool ArabicShaper::isHaraka(char32_t c) {
    return (c >= 0x064B && c <= 0x065F) || c == 0x0670 || (c >= 0x0610 && c <= 0x061A) ||
           (c >= 0x06D6 && c <= 0x06DC) || (c >= 0x06DF && c <= 0x06E4) || c == 0x06E7 || c == 0x06E8 ||
           (c >= 0x06EA && c <= 0x06ED);
}

std::u32string ArabicShaper::shape(std::u32string_view text, const ArabicShapeOptions& options) {
    std::u32string prepared;
    prepared.reserve(text.size());
    for (char32_t c : text) {
        if (!options.keepHarakat && isHaraka(c)) continue;
        // '5' becomes 0x0665. This comes before the bidi pass because the two digit sets have
        // different bidi types.
        if (options.easternDigits && c >= U'0' && c <= U'9') c = 0x0660 + (c - U'0');
        prepared.push_back(c);
    }
    // Each paragraph has its own base level and visual order; the line feeds stay where they were.
    std::u32string out;
    out.reserve(prepared.size());
    size_t start = 0;
    while (true) {
        // A text ending in a line feed leaves an empty last paragraph, which adds nothing, so the
        // output has the same line feeds as the input.
        const size_t end = prepared.find(U'\n', start);
        const std::u32string_view paragraph =
            std::u32string_view(prepared).substr(start, end == std::u32string::npos ? end : end - start);
        out += shapeParagraph(paragraph);
        if (end == std::u32string::npos) break;
        out.push_back(U'\n');
        start = end + 1;
    }
    return out;
}

std::string ArabicShaper::shape(std::string_view text, const ArabicShapeOptions& options) {
    return utf8::encode(shape(std::u32string_view(utf8::decode(text)), options));
}

}  // namespace fern
