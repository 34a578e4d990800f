// Reads arbitrary bytes as one language file. A file that reads is written again, and that file and the
// JSON form must both read back to the same object. BitRecoverError is the one clean rejection; a crash,
// a leak, a sanitizer report or a broken round trip is a bug in the reader.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>

#include "engine/core/Log.h"
#include "host/i18n/CxLanguageDatas.h"
#include "host/update/BitRecover.h"

namespace fern::fuzz {

template <class T>
int readLanguageFile(const uint8_t* data, size_t size) {
    static const bool quiet = (Log::setStderr(false), true);
    (void)quiet;
    T file;
    try {
        file.FromBytes(std::span<const uint8_t>(data, size));
    } catch (const host::BitRecoverError&) {
        return 0;
    }
    std::vector<uint8_t> bytes;
    try {
        bytes = file.ToBytes();
    } catch (const host::BitRecoverError&) {
        return 0;  // a text that grew past the string limit through U+FFFD replacement
    }
    T back;
    back.FromBytes(bytes);
    if (!(back == file)) __builtin_trap();
    if (back.ToBytes() != bytes) __builtin_trap();
    auto json = T::FromJson(file.ToJson());
    if (!json || !(*json == file)) __builtin_trap();
    return 0;
}

}  // namespace fern::fuzz
