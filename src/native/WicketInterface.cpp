/*
 * Turns the pointers and lengths handed out by the wicket functions into values the caller owns.
 * CppStringToBytes copies bytes without looking at them, while GetBuildVersion passes through
 * PtrToString, which lets sequenceLength judge each position and replaces what is not valid UTF-8.
 */
#include "native/WicketInterface.h"

namespace fern::native {

namespace {
// Length of the well-formed UTF-8 sequence at s[i], or 0.
size_t sequenceLength(const unsigned char* s, size_t i, size_t n) {
    unsigned char c = s[i];
    if (c < 0x80) return 1;
    // C0, C1 and F5 upwards can't start a valid sequence, and 80 to BF are continuation bytes, so
    // they all get 0.
    size_t len = c >= 0xC2 && c <= 0xDF ? 2 : c >= 0xE0 && c <= 0xEF ? 3 : c >= 0xF0 && c <= 0xF4 ? 4 : 0;
    // Must come before the loop: it keeps the reads of s[i + k] inside the n bytes.
    if (len == 0 || i + len > n) return 0;
    for (size_t k = 1; k < len; ++k)
        if ((s[i + k] & 0xC0) != 0x80) return 0;
    unsigned char c1 = s[i + 1];
    if (c == 0xE0 && c1 < 0xA0) return 0;  // overlong
    if (c == 0xED && c1 > 0x9F) return 0;  // surrogates
    if (c == 0xF0 && c1 < 0x90) return 0;  // overlong
    if (c == 0xF4 && c1 > 0x8F) return 0;  // beyond U+10FFFF
    return len;
}
}  // namespace

std::vector<uint8_t> WicketInterface::CppStringToBytes(const WnCppString* ptr) {
    int32_t len = wnLenCppString(ptr);
    if (len <= 0) return {};
    const auto* data = reinterpret_cast<const uint8_t*>(wnCStrCppString(ptr));
    return {data, data + len};
}

std::string WicketInterface::PtrToString(const char* data, int32_t len) {
    if (!data || len <= 0) return {};
    const auto* s = reinterpret_cast<const unsigned char*>(data);
    auto n = static_cast<size_t>(len);
    std::string out;
    out.reserve(n);
    for (size_t i = 0; i < n;) {
        size_t k = sequenceLength(s, i, n);
        if (k == 0) {
            out += "\xEF\xBF\xBD";
            // Skips one byte, not the announced length, so good text after a broken lead survives:
            // E2 82 41 gives two U+FFFD and then "A".
            ++i;
        } else {
            out.append(data + i, k);
            i += k;
        }
    }
    return out;
}

std::string WicketInterface::GetBuildVersion() {
    const char* version = nullptr;
    int32_t len = wnGetBuildVersion(&version);
    return PtrToString(version, len);
}

}  // namespace fern::native
