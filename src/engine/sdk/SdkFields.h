#pragma once

#include <cstdint>
#include <map>
#include <optional>
#include <string>

namespace fern {

// The fields of an SDK event or outcome given from outside (a test, a script, a setting): texts by name, as
// the vendors' bridges hand their callbacks over. Readers never throw: a missing or malformed field is
// logged with `where` and read as absent.
using SdkFields = std::map<std::string, std::string, std::less<>>;

std::string sdkText(const SdkFields& fields, const std::string& key, const std::string& fallback = {});
// A whole decimal number; absent (and a warning naming `where`) when the field is there but not a number.
std::optional<std::int64_t> sdkInteger(const SdkFields& fields, const std::string& key, const std::string& where);

}  // namespace fern
