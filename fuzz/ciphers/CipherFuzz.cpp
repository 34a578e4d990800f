// Treats the input as the text of an enciphered script file: Base64 decoding must either refuse it or give
// bytes that encode back to an equivalent text, and deciphering those bytes must either give the plain text
// or raise CipherError, never anything else.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "host/update/AesCbc.h"
#include "host/update/Base64.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    using namespace fern::host;
    std::string_view text(reinterpret_cast<const char*>(data), size);
    std::optional<std::vector<uint8_t>> bytes = base64Decode(text);
    if (!bytes) return 0;
    if (base64Decode(base64Encode(*bytes)) != bytes) std::abort();
    static const std::vector<uint8_t> key(32, 0x5a), iv(16, 0x11);
    try {
        std::vector<uint8_t> plain = aes256CbcDecrypt(*bytes, key, iv);
        if (aes256CbcEncrypt(plain, key, iv) != *bytes) std::abort();
    } catch (const CipherError&) {
    }
    return 0;
}
