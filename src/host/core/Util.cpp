/*
 * Converts and compares plain values without touching the scene: versions, times, floats, vectors,
 * colours and CSV lines. The vector and quaternion parsers share one path, in which split cuts at
 * the commas, parseFloat reads each part and parseComponents insists on the exact count. On a bad
 * text they log and return zero or identity, so only the log tells it from a text that really
 * holds that value. floatText is the counterpart that the writing functions build on.
 */
#include "host/core/Util.h"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <cmath>
#include <cstdio>

#include "engine/core/Log.h"

namespace fern::host::Game {

namespace {

std::string trim(std::string s) {
    // The parameter is unsigned char because std::isspace is undefined for negative char values.
    auto space = [](unsigned char c) { return std::isspace(c) != 0; };
    s.erase(s.begin(), std::find_if_not(s.begin(), s.end(), space));
    // base() of the reverse iterator points just past the last non-space character, so the erase
    // takes only the trailing spaces.
    s.erase(std::find_if_not(s.rbegin(), s.rend(), space).base(), s.end());
    return s;
}

// Empty parts are kept, so the result has one part more than there are separators: "1..2" gives
// "1", "" and "2", and an empty text gives one empty part.
std::vector<std::string> split(std::string_view text, char separator) {
    std::vector<std::string> parts;
    size_t start = 0;
    while (true) {
        size_t at = text.find(separator, start);
        parts.emplace_back(
            text.substr(start, at == std::string_view::npos ? std::string_view::npos : at - start));
        if (at == std::string_view::npos) break;
        start = at + 1;
    }
    return parts;
}

// A version part as its digits without leading zeros, so that parts of any length compare exactly (a part too
// long for an integer type must not read as 0). A missing part, or one that is not a plain number, counts 0.
std::string versionPart(const std::vector<std::string>& parts, size_t i) {
    if (i >= parts.size()) return "0";
    const std::string part = trim(parts[i]);
    std::string_view digits = part;
    if (!digits.empty() && digits.front() == '+') digits.remove_prefix(1);
    if (digits.empty() || !std::all_of(digits.begin(), digits.end(), [](char c) { return c >= '0' && c <= '9'; }))
        return "0";
    // "007" becomes "7"; a part of zeros alone has no such digit and becomes "0".
    const size_t first = digits.find_first_not_of('0');
    return first == std::string_view::npos ? "0" : std::string(digits.substr(first));
}

// -1, 0 or 1 for two parts made by versionPart.
int compareVersionParts(const std::string& x, const std::string& y) {
    // Without leading zeros the longer number is the larger, so 10 beats 9 although it sorts first
    // as text. Equal lengths compare correctly as text.
    if (x.size() != y.size()) return x.size() < y.size() ? -1 : 1;
    const int order = x.compare(y);
    return order < 0 ? -1 : order > 0 ? 1 : 0;
}

// A float from text in the invariant form; false when the text is not one number.
bool parseFloat(const std::string& text, float& out) {
    const std::string t = trim(text);
    std::string_view v = t;
    // std::from_chars does not accept a leading plus, so it is taken off here.
    if (!v.empty() && v.front() == '+') v.remove_prefix(1);
    if (v.empty()) return false;
    auto [ptr, ec] = std::from_chars(v.data(), v.data() + v.size(), out);
    // The whole text must be used up, so "1.5x" fails. out may already have been written by then,
    // so callers must ignore it on false.
    return ec == std::errc() && ptr == v.data() + v.size();
}

template <size_t N>
bool parseComponents(const std::string& str, float (&out)[N]) {
    const auto parts = split(str, ',');
    // Too many parts fail as well as too few: "1,2,3," splits into four and is no Vector3.
    if (parts.size() != N) return false;
    for (size_t i = 0; i < N; ++i)
        if (!parseFloat(parts[i], out[i])) return false;
    return true;
}

}  // namespace

int Util::CompareAppVersion(std::string version1, std::string version2) {
    Log::info("CompareAppVersion:" + version1 + " " + version2);
    version1 = trim(std::move(version1));
    version2 = trim(std::move(version2));
    if (version1 == version2) return 0;
    // An empty version ranks below every other, even "0", although a missing part counts as 0
    // further down.
    if (version1.empty()) return -1;
    if (version2.empty()) return 1;
    const auto a = split(version1, '.');
    const auto b = split(version2, '.');
    // The shorter version is padded with zeros: "1.2" equals "1.2.0", and "1.10" comes after
    // "1.9".
    const size_t count = std::max(a.size(), b.size());
    for (size_t i = 0; i < count; ++i) {
        const std::string x = versionPart(a, i);
        const std::string y = versionPart(b, i);
        Log::info(std::to_string(i) + ":" + x + " " + y);
        if (const int order = compareVersionParts(x, y); order != 0) return order;
    }
    return 0;
}

// The leading unit is not padded, the ones after it are: 59 gives "59s", 75 gives "1:15" and 3725
// gives "1:02:05". Negative values take the first branch, so -5 gives "-5s".
std::string Util::timeString(int64_t sec) {
    char buffer[64];
    if (sec < 60) {
        std::snprintf(buffer, sizeof buffer, "%llds", static_cast<long long>(sec));
    } else if (sec < 3600) {
        std::snprintf(buffer, sizeof buffer, "%lld:%02lld", static_cast<long long>(sec / 60),
                      static_cast<long long>(sec % 60));
    } else {
        std::snprintf(buffer, sizeof buffer, "%lld:%02lld:%02lld", static_cast<long long>(sec / 3600),
                      static_cast<long long>(sec % 3600 / 60), static_cast<long long>(sec % 60));
    }
    return buffer;
}

std::string Util::GetWithoutClone(std::string src) {
    for (const char* marker : {"(Clone)", "(Instance)"})
        if (size_t at = src.find(marker); at != std::string::npos) src.erase(at);
    return src;
}

Quaternion Util::LookRotation(Vector3 forward) {
    if (forward == Vector3::zero()) {
        Log::warning("Look rotation viewing vector is zero!");
        return Quaternion::identity();
    }
    return Quaternion::lookRotation(forward);
}

void Util::PlayFullScreenMovie(const std::string& /*movieName*/) {}

// The range test is negated so that NaN, which fails every comparison, is caught too. In range,
// the fraction is dropped toward zero: -2.7 gives -2.
int32_t Util::Ftoi(float val) {
    // Out of range and NaN truncate to the smallest integer, as the usual runtime's conversion does.
    if (!(val > -2147483649.0f && val < 2147483648.0f)) return INT32_MIN;
    return static_cast<int32_t>(val);
}

std::string Util::floatText(float f) {
    if (std::isnan(f)) return "NaN";
    if (std::isinf(f)) return f > 0 ? "Infinity" : "-Infinity";
    char buffer[64];
    // std::to_chars ignores the locale, so the decimal mark is a point and cannot be mistaken for
    // the comma between components.
    auto [ptr, ec] = std::to_chars(buffer, buffer + sizeof buffer, f);
    return ec == std::errc() ? std::string(buffer, ptr) : std::string("0");
}

std::string Util::FloatToString(float f) {
    return floatText(f);
}

float Util::StringToFloat(const std::string& str) {
    float value = 0.0f;
    if (!parseFloat(str, value)) {
        Log::error("StringToFloat is error: " + str);
        return 0.0f;
    }
    return value;
}

std::string Util::Vector2ToString(Vector2 v) {
    return floatText(v.x) + "," + floatText(v.y);
}

std::string Util::Vector3ToString(Vector3 v) {
    return floatText(v.x) + "," + floatText(v.y) + "," + floatText(v.z);
}

// The order x, y, z, w is the one StringToQuaternion reads back.
std::string Util::QuaternionToString(Quaternion q) {
    return floatText(q.x) + "," + floatText(q.y) + "," + floatText(q.z) + "," + floatText(q.w);
}

Vector2 Util::StringToVector2(const std::string& str) {
    float c[2];
    if (!parseComponents(str, c)) {
        Log::error("StringToVector2 is error: " + str);
        return Vector2{0.0f, 0.0f};
    }
    return Vector2{c[0], c[1]};
}

Vector3 Util::StringToVector3(const std::string& str) {
    float c[3];
    if (!parseComponents(str, c)) {
        Log::error("StringToVector3 is error: " + str);
        return Vector3::zero();
    }
    return Vector3{c[0], c[1], c[2]};
}

Quaternion Util::StringToQuaternion(const std::string& str) {
    float c[4];
    if (!parseComponents(str, c)) {
        Log::error("StringToQuaternion is error: " + str);
        return Quaternion::identity();
    }
    return Quaternion{c[0], c[1], c[2], c[3]};
}

std::optional<Color> Util::Vector3ToColor(Vector3 v) {
    float bytes[3];
    const float in[3] = {v.x, v.y, v.z};
    for (int i = 0; i < 3; ++i) {
        // nearbyint rounds half to even under the default rounding mode.
        const float rounded = std::nearbyint(in[i]);
        // Tested after rounding and negated to catch NaN: 255.4 rounds to 255 and passes, 255.5
        // rounds to 256 and fails.
        if (!(rounded >= 0.0f && rounded <= 255.0f)) {
            Log::error("Vector3ToColor: Value was either too large or too small for a Byte: " +
                       Vector3ToString(v));
            return std::nullopt;
        }
        bytes[i] = rounded;
    }
    return Color{bytes[0] / 255.0f, bytes[1] / 255.0f, bytes[2] / 255.0f, 1.0f};
}

// Each pass takes one field and the comma after it. An empty line gives no fields, while "a,b,"
// gives three, the last one empty. Line breaks are not stripped: "a\r\n" gives "a" and two empty
// fields.
std::vector<std::string> Util::SplitCsvLine(std::string_view line) {
    std::vector<std::string> fields;
    size_t i = 0;
    const size_t n = line.size();
    auto isBreak = [](char c) { return c == ',' || c == '\r' || c == '\n'; };
    while (i < n) {
        if (isBreak(line[i])) {
            // An empty field: a separator comma is consumed with it, a line break only passed over.
            fields.emplace_back();
            const bool comma = line[i] == ',';
            ++i;
            if (comma && i == n) fields.emplace_back();  // the trailing comma's empty field
            continue;
        }
        if (line[i] == '"') {
            // The longest quoted run: every quote met between items could close it (a doubled quote given
            // back), and at least one item must lie inside.
            size_t close = std::string_view::npos;
            size_t j = i + 1;
            while (j < n) {
                if (line[j] == '"') {
                    // With nothing between the quotes there is no closing one, so a field of just
                    // "" falls through to the unquoted case and keeps its quotes.
                    if (j > i + 1) close = j;
                    // A doubled quote does not end the field, so the scan steps over both
                    // characters.
                    if (j + 1 < n && line[j + 1] == '"') {
                        j += 2;
                        continue;
                    }
                    break;
                }
                ++j;
            }
            if (close != std::string_view::npos) {
                // Only the outer quotes are removed: "a,b" in quotes is one field, and doubled
                // quotes inside stay doubled. Text directly after the closing quote starts a field
                // of its own.
                fields.emplace_back(line.substr(i + 1, close - i - 1));
                i = close + 1;
                if (i < n && line[i] == ',') {
                    ++i;
                    if (i == n) fields.emplace_back();
                }
                continue;
            }
        }
        // Also reached by an opening quote that is never closed; the quote is then an ordinary
        // character and the field ends at the next comma or line break.
        size_t j = i;
        while (j < n && !isBreak(line[j]))
            ++j;
        fields.emplace_back(line.substr(i, j - i));
        i = j;
        if (i < n && line[i] == ',') {
            ++i;
            if (i == n) fields.emplace_back();
        }
    }
    return fields;
}

}  // namespace fern::host::Game
