/*
 * Converts bytes to Base64 text and back, three bytes to four symbols at a time. Both directions
 * gather a group in the low 24 bits of an integer and share one alphabet, from which the decoding
 * table is built at compile time.
 */
#include "host/update/Base64.h"

#include <array>

namespace fern::host {

namespace {

constexpr char kAlphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";

constexpr std::array<int8_t, 256> decodeTable() {
    std::array<int8_t, 256> table{};
    for (auto& v : table)
        v = -1;
    for (int i = 0; i < 64; ++i)
        table[static_cast<uint8_t>(kAlphabet[i])] = static_cast<int8_t>(i);
    return table;
}

constexpr std::array<int8_t, 256> kDecode = decodeTable();

bool isSpace(char c) {
    return c == ' ' || c == '\t' || c == '\r' || c == '\n';
}

}  // namespace

std::string base64Encode(const std::vector<uint8_t>& bytes) {
    std::string out;
    out.reserve((bytes.size() + 2) / 3 * 4);
    size_t i = 0;
    for (; i + 3 <= bytes.size(); i += 3) {
        // The bytes of "Man" give 0x4D616E, whose four 6-bit parts are 19, 22, 5 and 46: "TWFu".
        uint32_t v = bytes[i] << 16 | bytes[i + 1] << 8 | bytes[i + 2];
        out += kAlphabet[v >> 18 & 63];
        out += kAlphabet[v >> 12 & 63];
        out += kAlphabet[v >> 6 & 63];
        out += kAlphabet[v & 63];
    }
    if (size_t rest = bytes.size() - i) {
        // Missing bytes count as zero bits: "M" becomes "TQ==" and "Ma" becomes "TWE=".
        uint32_t v = bytes[i] << 16 | (rest == 2 ? bytes[i + 1] << 8 : 0);
        out += kAlphabet[v >> 18 & 63];
        out += kAlphabet[v >> 12 & 63];
        out += rest == 2 ? kAlphabet[v >> 6 & 63] : '=';
        out += '=';
    }
    return out;
}

std::optional<std::vector<uint8_t>> base64Decode(std::string_view text) {
    std::vector<uint8_t> out;
    out.reserve(text.size() / 4 * 3);
    uint32_t group = 0;
    int filled = 0;   // characters of the current group
    int padding = 0;  // "=" seen; only white space may follow the group they end
    for (char c : text) {
        if (isSpace(c)) continue;
        if (c == '=') {
            // One symbol carries 6 bits, less than a byte, so "=" can stand only in third or
            // fourth place.
            if (filled < 2) return std::nullopt;
            ++padding;
            ++filled;
        } else {
            int8_t v = kDecode[static_cast<uint8_t>(c)];
            if (v < 0 || padding) return std::nullopt;
            group = group << 6 | static_cast<uint32_t>(v);
            ++filled;
        }
        if (filled < 4) continue;
        if (padding > 2) return std::nullopt;
        // Fills the places of the padding with zeros so the bytes sit where they do in a full
        // group: "TQ==" gathers 0x4D0, shifted by 12 to 0x4D0000, and only the top byte 0x4D is
        // output.
        group <<= 6 * padding;
        out.push_back(static_cast<uint8_t>(group >> 16));
        if (padding < 2) out.push_back(static_cast<uint8_t>(group >> 8));
        if (padding < 1) out.push_back(static_cast<uint8_t>(group));
        if (padding) {
            // Padding ends the text: remember it so any further symbol is refused.
            filled = 0;
            group = 0;
            padding = 4;
            continue;
        }
        filled = 0;
        group = 0;
    }
    // A group begun but not completed, as in "TWF", is refused.
    if (filled != 0) return std::nullopt;
    return out;
}

}  // namespace fern::host
