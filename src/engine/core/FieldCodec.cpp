/*
 * Turns the JSON forms of a colour into a Color, trying number arrays first and then hex strings.
 */
#include "engine/core/FieldCodec.h"

namespace fern::codec {

namespace {
int hexDigit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    // Negative marks a character that is not a hex digit, which readColor tests for.
    return -1;
}
}  // namespace

// [r, g, b], [r, g, b, a] in 0..1, or "#RRGGBB" / "#RRGGBBAA".
bool readColor(const Json& j, Color& out, std::string& error) {
    // The three-number form leaves the fourth slot alone, so alpha stays 1.
    float f[4] = {0, 0, 0, 1};
    if (readFloats(j, f, 3) || readFloats(j, f, 4)) {
        out = Color(f[0], f[1], f[2], f[3]);
        return true;
    }
    if (j.is_string()) {
        const std::string s = j.get<std::string>();
        if ((s.size() == 7 || s.size() == 9) && s[0] == '#') {
            float channels[4] = {0, 0, 0, 1};
            bool ok = true;
            // Each pair of digits fills one channel: "#FF8000" gives 255/255 = 1, 128/255 ≈ 0.502
            // and 0, with alpha still 1. A bad digit spoils the channel, but ok then keeps the
            // result unused.
            for (size_t i = 1, c = 0; i < s.size(); i += 2, ++c) {
                int hi = hexDigit(s[i]), lo = hexDigit(s[i + 1]);
                if (hi < 0 || lo < 0) ok = false;
                channels[c] = static_cast<float>(hi * 16 + lo) / 255.0f;
            }
            if (ok) {
                out = Color(channels[0], channels[1], channels[2], channels[3]);
                return true;
            }
        }
    }
    return fail(error, "expected [r, g, b], [r, g, b, a] or \"#RRGGBB(AA)\"");
}

}  // namespace fern::codec
