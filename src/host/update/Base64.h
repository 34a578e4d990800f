#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace fern::host {

// Standard Base64 (RFC 4648 alphabet, "=" padding).
std::string base64Encode(const std::vector<uint8_t>& bytes);
// Line ends and other white space are skipped, as text files of Base64 carry them; any other character
// outside the alphabet, a misplaced "=" or a length that is not a whole number of groups gives nothing.
std::optional<std::vector<uint8_t>> base64Decode(std::string_view text);

}  // namespace fern::host
