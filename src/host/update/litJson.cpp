/*
 * Reads typed members out of parsed JSON without throwing on a missing or unsuitable one. The
 * readers share one path: member() finds the value, its kind is checked, text is parsed strictly
 * by one of the helpers, and the caller's default covers the rest. The pointers that come back
 * point into the document passed in, so they last only as long as it does and stays unchanged.
 */
#include "host/update/litJson.h"

#include <cctype>
#include <charconv>
#include <cmath>
#include <limits>

#include "engine/core/Trim.h"

namespace fern::host::Game {

namespace {

// The object test comes first because find is meaningful for objects only; arrays, scalars and
// null simply have no members.
const litJson::Json* member(const litJson::Json& jsData, std::string_view key) {
    if (!jsData.is_object()) return nullptr;
    auto it = jsData.find(key);
    return it == jsData.end() ? nullptr : &*it;
}

template <class Int>
std::optional<Int> parseInt(std::string_view s) {
    s = trimmed(s);
    // from_chars takes a minus sign but no plus sign, so a leading one is removed.
    if (!s.empty() && s.front() == '+') s.remove_prefix(1);
    Int value{};
    auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), value);
    // The whole text must be used up: " 12 " gives 12, while "12a", empty text and a number too
    // large for Int give nothing.
    if (s.empty() || ec != std::errc() || end != s.data() + s.size()) return std::nullopt;
    return value;
}

// Same strictness as parseInt, with fractions and exponents allowed: "1e3" gives 1000.
std::optional<double> parseDouble(std::string_view s) {
    s = trimmed(s);
    if (!s.empty() && s.front() == '+') s.remove_prefix(1);
    double value = 0;
    auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), value);
    if (s.empty() || ec != std::errc() || end != s.data() + s.size()) return std::nullopt;
    return value;
}

std::optional<bool> parseBool(std::string_view s) {
    s = trimmed(s);
    std::string lower;
    // The cast to unsigned char is needed because tolower is undefined for negative values other
    // than EOF.
    for (char c : s)
        lower += static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    if (lower == "true") return true;
    if (lower == "false") return false;
    return std::nullopt;
}

}  // namespace

std::optional<litJson::Json> litJson::getJson(std::string_view s) {
    if (s.empty()) return std::nullopt;
    // With exceptions switched off, bad text gives a discarded value, which must be tested before
    // use.
    Json parsed = Json::parse(s, nullptr, false);
    if (parsed.is_discarded()) return std::nullopt;
    return parsed;
}

const litJson::Json* litJson::getJson(const Json& jsData, std::size_t index) {
    // The bound is checked here because operator[] on a const array does not check it.
    if (!jsData.is_array() || index >= jsData.size()) return nullptr;
    const Json& e = jsData[index];
    return e.is_object() || e.is_array() ? &e : nullptr;
}

const litJson::Json* litJson::getJson(const Json& jsData, std::string_view key) {
    const Json* e = member(jsData, key);
    return e && (e->is_object() || e->is_array()) ? e : nullptr;
}

// Splits whole numbers by range: 2147483647 is Int, 2147483648 is Long, 9223372036854775808 is
// Double.
litJson::NumberKind litJson::numberKind(const Json& element) {
    if (element.is_number_integer()) {
        // The parser keeps non-negative whole numbers as unsigned and negative ones as signed, so
        // the two need separate range tests.
        if (element.is_number_unsigned()) {
            auto u = element.get<std::uint64_t>();
            if (u <= static_cast<std::uint64_t>(std::numeric_limits<std::int32_t>::max()))
                return NumberKind::Int;
            if (u <= static_cast<std::uint64_t>(std::numeric_limits<std::int64_t>::max()))
                return NumberKind::Long;
            // Past 64 signed bits the reader falls back to a double.
            return NumberKind::Double;
        }
        auto v = element.get<std::int64_t>();
        if (v >= std::numeric_limits<std::int32_t>::min() && v <= std::numeric_limits<std::int32_t>::max())
            return NumberKind::Int;
        return NumberKind::Long;
    }
    if (element.is_number_float()) return NumberKind::Double;
    return NumberKind::None;
}

std::int32_t litJson::intValue(const Json& jsData, std::string_view key, std::int32_t def) {
    const Json* e = member(jsData, key);
    if (!e) return def;
    // The kind already guarantees that the value fits 32 bits, so the narrowing loses nothing.
    if (numberKind(*e) == NumberKind::Int) return static_cast<std::int32_t>(e->get<std::int64_t>());
    if (e->is_string()) return parseInt<std::int32_t>(e->get_ref<const std::string&>()).value_or(def);
    return def;
}

std::int64_t litJson::longValue(const Json& jsData, std::string_view key, std::int64_t def) {
    const Json* e = member(jsData, key);
    if (!e) return def;
    if (numberKind(*e) == NumberKind::Long) return e->get<std::int64_t>();
    if (e->is_string()) return parseInt<std::int64_t>(e->get_ref<const std::string&>()).value_or(def);
    return def;
}

bool litJson::booleanValue(const Json& jsData, std::string_view key, bool def) {
    const Json* e = member(jsData, key);
    if (!e) return def;
    if (e->is_boolean()) return e->get<bool>();
    if (e->is_string()) return parseBool(e->get_ref<const std::string&>()).value_or(def);
    return def;
}

// The number 1 gives the default, because it is an Int; 1.0 and the string "1" both give 1.
float litJson::flatValue(const Json& jsData, std::string_view key, float def) {
    const Json* e = member(jsData, key);
    if (!e) return def;
    if (numberKind(*e) == NumberKind::Double) return static_cast<float>(e->get<double>());
    if (e->is_string()) {
        auto parsed = parseDouble(e->get_ref<const std::string&>());
        return parsed ? static_cast<float>(*parsed) : def;
    }
    return def;
}

std::string litJson::stringValue(const Json& jsData, std::string_view key, const std::string& def) {
    const Json* e = member(jsData, key);
    if (!e) return def;
    if (e->is_string()) return e->get<std::string>();
    // A null member is present, so it gives the text "null" and not the default; the number 5
    // gives "5".
    return e->dump();
}

// A member whose value is null counts as present.
bool litJson::have(const Json& jsData, std::string_view key) {
    return member(jsData, key) != nullptr;
}

}  // namespace fern::host::Game
