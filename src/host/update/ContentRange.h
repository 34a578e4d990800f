#pragma once

#include <cstdint>
#include <string_view>

namespace fern::host::Game {

// Whether a partial answer's "Content-Range: bytes <first>-<last>/<total>" continues a partial file of
// `offset` bytes up to the last byte of a file of `size` bytes. Anything else (another form, other numbers,
// trailing text) is false.
bool contentRangeContinues(std::string_view contentRange, std::uint64_t offset, std::uint64_t size);

}  // namespace fern::host::Game
