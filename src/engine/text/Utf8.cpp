/*
 * Converts between UTF-8 bytes and 32-bit code points, putting kReplacement wherever a value
 * cannot stand. decode takes a lead byte, gathers its continuation bytes and checks the finished
 * value before storing it; encode sends each code point through append, which picks the byte count
 * by range. Damaged input comes back with replacements in it, not as an error.
 */
#include "engine/text/Utf8.h"

#include <cstdint>

namespace fern::utf8 {

std::u32string decode(std::string_view text) {
    std::u32string out;
    // Each pass of the loop consumes at least one byte and pushes one code point, so the byte
    // count is an upper bound.
    out.reserve(text.size());
    size_t i = 0;
    const size_t n = text.size();
    while (i < n) {
        const auto b0 = static_cast<uint8_t>(text[i]);
        if (b0 < 0x80) {
            out.push_back(b0);
            ++i;
            continue;
        }
        int extra = 0;
        char32_t cp = 0;
        // The smallest value that needs this many bytes. C0 80 decodes to 0, which is below 0x80,
        // so it is refused as overlong.
        char32_t min = 0;
        if ((b0 & 0xE0) == 0xC0) {
            extra = 1, cp = b0 & 0x1F, min = 0x80;
        } else if ((b0 & 0xF0) == 0xE0) {
            extra = 2, cp = b0 & 0x0F, min = 0x800;
        } else if ((b0 & 0xF8) == 0xF0) {
            extra = 3, cp = b0 & 0x07, min = 0x10000;
        } else {
            out.push_back(kReplacement);
            ++i;
            continue;
        }
        size_t j = i + 1;
        bool ok = true;
        for (int k = 0; k < extra; ++k, ++j) {
            if (j >= n || (static_cast<uint8_t>(text[j]) & 0xC0) != 0x80) {
                ok = false;
                break;
            }
            // Six payload bits per continuation byte: E2 82 AC goes from 0x2 to 0x82 to 0x20AC.
            cp = (cp << 6) | (static_cast<uint8_t>(text[j]) & 0x3F);
        }
        if (!ok || cp < min || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) {
            out.push_back(kReplacement);
            // Skip the lead byte and whatever continuation bytes follow it, as one damaged run.
            ++i;
            while (i < n && (static_cast<uint8_t>(text[i]) & 0xC0) == 0x80)
                ++i;
            continue;
        }
        out.push_back(cp);
        i = j;
    }
    return out;
}

void append(std::string& out, char32_t cp) {
    // Must come before the range tests: the replacement then takes the three-byte branch and comes
    // out as EF BF BD.
    if (cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) cp = kReplacement;
    if (cp < 0x80) {
        out.push_back(static_cast<char>(cp));
    } else if (cp < 0x800) {
        out.push_back(static_cast<char>(0xC0 | (cp >> 6)));
        out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
    } else if (cp < 0x10000) {
        out.push_back(static_cast<char>(0xE0 | (cp >> 12)));
        out.push_back(static_cast<char>(0x80 | ((cp >> 6) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
    } else {
        out.push_back(static_cast<char>(0xF0 | (cp >> 18)));
        out.push_back(static_cast<char>(0x80 | ((cp >> 12) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | ((cp >> 6) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
    }
}

std::string encode(std::u32string_view text) {
    std::string out;
    out.reserve(text.size());
    for (char32_t cp : text)
        append(out, cp);
    return out;
}

}  // namespace fern::utf8
