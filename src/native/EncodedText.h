#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

// The encoding of the game's encoded text files, undone by wnDecodeData and written by fernpack.
//
// Layout: the magic "FWTX", a version byte (1), the plain length as a 32-bit little-endian word, then a zlib
// (deflate) stream of exactly that many bytes. Nothing may follow the stream.
namespace fern::native::encoded_text {

inline constexpr uint8_t kMagic[4] = {'F', 'W', 'T', 'X'};
inline constexpr uint8_t kVersion = 1;
inline constexpr size_t kHeaderSize = 9;
// Refuses to inflate files that claim more than this: no text file of the game comes near it.
inline constexpr uint32_t kMaxPlainSize = 256u * 1024u * 1024u;

std::vector<uint8_t> encode(std::span<const uint8_t> plain);

// The plain bytes, or nullopt with the reason in `error`.
std::optional<std::vector<uint8_t>> decode(std::span<const uint8_t> data, std::string* error = nullptr);

}  // namespace fern::native::encoded_text
