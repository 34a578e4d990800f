#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>

namespace fern::fuzz {

// Structure-aware mutation for nested JSON: picks an object and an object inside it and replaces the inner
// one by the outer one, unrolled up to 512 times in one step (the recursive mutation of grammar fuzzers such
// as Nautilus). Byte-level mutations need hundreds of lucky steps to nest objects deeply; this reaches any
// depth within a few. Pairs where the inner object is an element of the outer one's `key` array are preferred
// (the format's own nesting); others are used when there are none. Returns the new size, or 0 when the input
// holds no object inside another object or the result would not fit in maxSize.
size_t mutateNesting(uint8_t* data, size_t size, size_t maxSize, unsigned seed, std::string_view key);

// How deep arrays under `key` nest in the raw bytes, whether or not they parse.
size_t keyedArrayDepth(const uint8_t* data, size_t size, std::string_view key);

}  // namespace fern::fuzz
