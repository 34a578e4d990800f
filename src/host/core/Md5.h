#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace fern::host {

// The MD5 digest of `size` bytes as 32 hexadecimal digits (upper or lower case); an empty text, logged, when
// the digest cannot be computed. The manifest's hashes, the download checks and the error reporter's device
// identity all use it.
std::string md5Hex(const uint8_t* data, size_t size, bool upper);
std::string md5Hex(std::string_view text, bool upper);

}  // namespace fern::host
