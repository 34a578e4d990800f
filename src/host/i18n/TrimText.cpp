#include "host/i18n/TrimText.h"

#include <cstdint>

namespace fern::host::CxLanguage {

namespace {

bool isSpaceCodePoint(uint32_t c) {
    return (c >= 0x09 && c <= 0x0D) || c == 0x20 || c == 0x85 || c == 0xA0 || c == 0x1680 ||
           (c >= 0x2000 && c <= 0x200A) || c == 0x2028 || c == 0x2029 || c == 0x202F || c == 0x205F ||
           c == 0x3000;
}

// Length of the white space sequence at the front of `s`, or 0.
size_t spaceAtFront(std::string_view s) {
    auto b = [&](size_t i) { return static_cast<uint8_t>(s[i]); };
    if (s.empty()) return 0;
    if (b(0) < 0x80) return isSpaceCodePoint(b(0)) ? 1 : 0;
    if (s.size() >= 2 && b(0) == 0xC2) return (b(1) & 0xC0) == 0x80 && isSpaceCodePoint(b(1)) ? 2 : 0;
    if (s.size() >= 3 && (b(0) == 0xE1 || b(0) == 0xE2 || b(0) == 0xE3)) {
        uint32_t c = ((b(0) & 0x0Fu) << 12) | ((b(1) & 0x3Fu) << 6) | (b(2) & 0x3Fu);
        return (b(1) & 0xC0) == 0x80 && (b(2) & 0xC0) == 0x80 && isSpaceCodePoint(c) ? 3 : 0;
    }
    return 0;
}

// Length of the white space sequence at the back of `s`, or 0.
size_t spaceAtBack(std::string_view s) {
    for (size_t n = 1; n <= 3 && n <= s.size(); ++n)
        if (spaceAtFront(s.substr(s.size() - n)) == n) return n;
    return 0;
}

}  // namespace

std::string_view TrimText(std::string_view text) {
    while (size_t n = spaceAtFront(text))
        text.remove_prefix(n);
    while (size_t n = spaceAtBack(text))
        text.remove_suffix(n);
    return text;
}

}  // namespace fern::host::CxLanguage
