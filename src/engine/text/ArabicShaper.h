#pragma once

#include <string>
#include <string_view>

namespace fern {

struct ArabicShapeOptions {
    bool keepHarakat =
        false;  // keep the diacritics (fatha, kasra, shadda, sukun, ...) instead of dropping them
    bool easternDigits = false;  // write 0..9 as Eastern Arabic digits U+0660..U+0669
};

// Turns a logical-order UTF-8 text into what a left-to-right layout can draw: each paragraph (split at line
// feeds) in visual order on a right-to-left base, Arabic letters in their joined presentation forms
// (isolated, initial, medial, final) with lam-alef ligatures. Runs of left-to-right text (Latin words,
// numbers) keep their own order inside the paragraph. Malformed UTF-8 reads as U+FFFD.
class ArabicShaper {
public:
    static std::string shape(std::string_view text, const ArabicShapeOptions& options = {});
    static std::u32string shape(std::u32string_view text, const ArabicShapeOptions& options = {});

    // The Arabic diacritics that keepHarakat = false drops.
    static bool isHaraka(char32_t c);
};

}  // namespace fern
